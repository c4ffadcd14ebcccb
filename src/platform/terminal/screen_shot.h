#pragma once
// The screen as the screen-saving key writes it: the picture exactly as
// --snapshot writes it, or the text screen drawn in the 8 x 16 glyphs
// (640 x 400 for 25 rows, blink shown steady), as a palette PNG.
#include <string>

#include "platform/screen_memory.h"

namespace vortanex {

// Empty, or why the file could not be written.
std::string write_screen_shot(const std::string& path, const ScreenMemory& screen);

}  // namespace vortanex
