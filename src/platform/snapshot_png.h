#pragma once
#include <ctime>
#include <string>

#include "platform/replacement_file.h"
#include "platform/screen_memory.h"

namespace vortanex {

// The graphics screen as an 8-bit palette PNG (colour type 3): its 16
// palette entries are the screen's palette in order, so every pixel's value
// is its colour number. The file is replaced only once the whole image is
// written (see ReplacementFile). Returns an empty text, or why it failed.
// `height` rows of pixels from the top are written (400 for a text screen
// drawn into the pixels).
std::string write_snapshot_png(const std::string& path, const ScreenMemory& screen, int height = PIXEL_HEIGHT);
// The same into a file opened at start-up, so that every reason not to
// write it was known before the run.
std::string write_snapshot_png(ReplacementFile& file, const ScreenMemory& screen, int height = PIXEL_HEIGHT);

// The name a display's screen-saving key writes to in the current folder:
// "vortanex-YYYYMMDD-HHMMSS.png" in local time; "-2", "-3"... added before
// the extension while a file of that name exists.
std::string screen_file_name(std::time_t when);

}  // namespace vortanex
