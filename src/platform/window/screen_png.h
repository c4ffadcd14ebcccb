#pragma once
#include <ctime>
#include <string>

#include "platform/window/frame_image.h"

namespace vortanex {

// Writes the part `area` of the picture as an 8-bit RGB PNG. Returns false
// when the file cannot be written.
bool write_picture_png(const std::string& path, const FrameImage& image, PictureRect area);

// "vortanex-YYYYMMDD-HHMMSS.png" in local time; "-2", "-3"... added before
// the extension while a file of that name exists.
std::string screen_file_name(std::time_t when);

}  // namespace vortanex
