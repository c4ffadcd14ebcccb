#pragma once
// A PNG read back with libpng, as written: header fields, palette and one
// byte per pixel (8-bit palette images come back as colour numbers).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_memory.h"

namespace vortanex::testing {

struct PaletteImage {
  int width = 0, height = 0, colour_type = -1, bit_depth = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;
};

// An empty image (width 0) when the file is missing or not a PNG.
PaletteImage read_png(const std::string& path);

}  // namespace vortanex::testing
