#pragma once
// The graphics screen as an image for terminals that show images: sixel
// or the kitty graphics protocol (zlib-compressed RGB). Both are encoded
// here from the 16 colour numbers: the picture's own palette, exactly,
// and fast enough to redraw during a run.
#include <string>

#include "platform/screen_memory.h"
#include "platform/terminal/screen_composer.h"

namespace vortanex {

// Appends a sixel image of the placement's block, drawn at the cursor.
void append_sixel_picture(const ScreenMemory& screen, const PicturePlacement& place, std::string& out);

// Appends a kitty graphics command that replaces image `image_id` with the
// picture, shown over `place` cells from the cursor on.
void append_kitty_picture(const ScreenMemory& screen, const PicturePlacement& place, int image_id, std::string& out);
// Removes the image and its placements.
void append_kitty_delete(int image_id, std::string& out);

}  // namespace vortanex
