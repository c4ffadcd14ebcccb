#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/replacement_file.h"
#include "platform/screen_memory.h"

namespace vortanex {

// A picture for write_png, one row at a time.
struct PngPicture {
  int width = 0;
  int height = 0;
  // With a palette, every pixel is one byte, its colour number (an 8-bit
  // palette PNG); without, three bytes of red, green and blue (8-bit RGB).
  std::span<const Rgb> palette;
  // Fills row y (0 at the top): width bytes with a palette, 3 * width without.
  std::function<void(int y, std::uint8_t* row)> fill_row;
};

// The one PNG writer: the snapshot and the window's screen file, each
// replaced whole (see ReplacementFile).
// Returns an empty text, or why it failed.
std::string write_png(const std::string& path, const PngPicture& picture);
// The same into a file opened before (and checked then), committed here.
std::string write_png(ReplacementFile& file, const PngPicture& picture);

}  // namespace vortanex
