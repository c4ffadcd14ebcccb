#pragma once
#include <ctime>
#include <string>

#include "platform/snapshot_png.h"  // screen_file_name
#include "platform/window/frame_image.h"

namespace vortanex {

// Writes the part `area` of the picture as an 8-bit RGB PNG. Returns false
// when the file cannot be written.
bool write_picture_png(const std::string& path, const FrameImage& image, PictureRect area);

}  // namespace vortanex
