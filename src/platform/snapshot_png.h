#pragma once
#include <string>

#include "platform/screen_memory.h"

namespace vortanex {

// The graphics screen as an 8-bit palette PNG (colour type 3): its 16
// palette entries are the screen's palette in order, so every pixel's value
// is its colour number. The file is replaced only once the whole image is
// written (see ReplacementFile). Returns an empty text, or why it failed.
std::string write_snapshot_png(const std::string& path, const ScreenMemory& screen);

}  // namespace vortanex
