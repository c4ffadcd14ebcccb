/*
 * Saves the screen as a PNG: mode 12 is written straight from its pixels, while other modes are
 * first drawn glyph by glyph into a temporary ScreenMemory that then takes the same path.
 */
#include "platform/terminal/screen_shot.h"

#include <algorithm>
#include <memory>

#include "platform/glyph_table.h"
#include "platform/snapshot_png.h"

namespace vortanex {

std::string write_screen_shot(const std::string& path, const ScreenMemory& screen) {
  if (screen.mode == 12) return write_snapshot_png(path, screen);
  auto shot = std::make_unique<ScreenMemory>();
  // The drawing stores colour numbers, so it needs the screen's current palette to come out in the
  // same colours.
  shot->palette = screen.palette;
  const GlyphTable& glyphs = glyph_table();
  const int rows = std::min(screen.rows, PIXEL_HEIGHT / GLYPH_HEIGHT);
  const int columns = std::min(screen.columns, PIXEL_WIDTH / GLYPH_WIDTH);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const TextCell& cell = screen.cell(r, c);
      const Glyph& glyph = glyphs[cell.character];
      const auto ink = static_cast<std::uint8_t>(cell.attribute & 0x0F);
      const auto paper = static_cast<std::uint8_t>((cell.attribute >> 4) & 0x07);
      for (int y = 0; y < GLYPH_HEIGHT; ++y) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y)];
        for (int x = 0; x < GLYPH_WIDTH; ++x) {
          // The highest bit is the leftmost pixel: bits 0xC0 put ink at x 0 and 1 and paper at the
          // other six.
          shot->pixel(c * GLYPH_WIDTH + x, r * GLYPH_HEIGHT + y) = (bits & (0x80 >> x)) ? ink : paper;
        }
      }
    }
  }
  // Limits the image to the rows drawn, 25 * 16 = 400 lines, leaving out the unused bottom of the
  // pixel memory.
  return write_snapshot_png(path, *shot, rows * GLYPH_HEIGHT);
}

}  // namespace vortanex
