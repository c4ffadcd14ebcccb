#pragma once
// A PNG read back with libpng, as written: header fields, palette and one
// byte per pixel (8-bit palette images come back as colour numbers).
#include <array>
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

// Any PNG as 8-bit RGB, three bytes a pixel.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::array<std::uint8_t, 3> at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// An empty image (width 0) when the file is missing or not a PNG.
RgbImage read_png_rgb(const std::string& path);

}  // namespace vortanex::testing
