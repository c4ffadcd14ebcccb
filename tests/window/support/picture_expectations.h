#pragma once
// What the window must show, written out independently of the painter: the
// 16 PC colours as plain numbers, and the pixels of one text cell taken
// from the glyph set.
#include <array>
#include <cstdint>
#include <string>

#include "platform/glyph_table.h"
#include "platform/window/frame_image.h"

namespace vortanex::testing {

inline constexpr std::array<std::array<std::uint8_t, 3>, 16> PC_COLOURS{{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 85, 0},
    {170, 170, 170}, {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255}, {255, 85, 85},
    {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};

constexpr std::uint32_t pc_colour(int n) {
  const auto& c = PC_COLOURS[static_cast<std::size_t>(n)];
  return 0xFF000000u | (std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2];
}

// The 80 x 25 text screen lies 40 lines down in the 640 x 480 picture.
inline constexpr int TEXT_TOP = 40;

// Compares the 8 x 16 pixels of a text cell (0-based row and column of an
// 80 x 25 screen) with the glyph of `character` in `foreground` on
// `background`; returns a description of the first difference, or "".
template <typename PixelAt>
std::string cell_difference(PixelAt pixel_at, int row, int column, std::uint8_t character, std::uint32_t foreground,
                            std::uint32_t background) {
  const Glyph& glyph = glyph_table()[character];
  for (int line = 0; line < 16; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      const bool set = ((glyph[static_cast<std::size_t>(line)] >> (7 - bit)) & 1) != 0;
      const int x = column * 8 + bit;
      const int y = TEXT_TOP + row * 16 + line;
      const std::uint32_t want = set ? foreground : background;
      const std::uint32_t got = pixel_at(x, y);
      if (got != want) {
        char text[160];
        std::snprintf(text, sizeof text, "cell (%d,%d) char %d: pixel (%d,%d) is %08X, want %08X", row, column,
                      character, x, y, got, want);
        return text;
      }
    }
  }
  return "";
}

}  // namespace vortanex::testing
