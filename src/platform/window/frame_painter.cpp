/*
 * Turns screen memory into the 640 x 480 ARGB picture, and tells whether that picture depends on
 * the blink phase. paint_frame picks the path by mode: text is drawn cell by cell into a centred
 * rectangle on black, graphics goes pixel by pixel through the screen's own palette. Both paths
 * record in image.content which part they drew. The painting and screen_blinks take their grid
 * from the same text_geometry, so they look at the same cells.
 */
#include "platform/window/frame_painter.h"

#include <algorithm>
#include <array>

#include "platform/screen_memory.h"
#include "platform/glyph_table.h"

namespace vortanex {
namespace {

std::array<std::uint32_t, 16> argb_palette(const std::array<Rgb, 16>& palette) {
  std::array<std::uint32_t, 16> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = argb_of(palette[i].red, palette[i].green, palette[i].blue);
  return out;
}

// A display with more rows than 8 x 16 cells can hold shows each glyph at
// half height (every other line), as the 8 x 8 text modes do.
int cell_height_for(int rows) { return rows * GLYPH_HEIGHT <= PICTURE_HEIGHT ? GLYPH_HEIGHT : GLYPH_HEIGHT / 2; }

struct TextGeometry {
  int columns, rows, cell_width, cell_height;
  PictureRect content;
};

// Clamping to at least 1 keeps the division by columns valid. What the whole-number cells leave
// over is split evenly: 80 x 25 gives 8 x 16 cells and 640 x 400 pixels, starting at y = (480 -
// 400) / 2 = 40. With 50 rows, 50 * 16 = 800 is too tall, so cells become 8 high and the area
// stays the same.
TextGeometry text_geometry(const ScreenMemory& screen) {
  const int columns = std::clamp(screen.columns, 1, MAX_TEXT_COLUMNS);
  const int rows = std::clamp(screen.rows, 1, MAX_TEXT_ROWS);
  const int cell_width = std::max(1, PICTURE_WIDTH / columns);
  const int cell_height = cell_height_for(rows);
  const int width = columns * cell_width;
  const int height = rows * cell_height;
  return {columns, rows, cell_width, cell_height,
          {(PICTURE_WIDTH - width) / 2, (PICTURE_HEIGHT - height) / 2, width, height}};
}

// Scan lines of the cursor within a cell: the bottom eighth of the cell for
// the underline, the lower half for insert mode.
std::pair<int, int> cursor_lines(CursorShape shape, int cell_height) {
  if (shape == CursorShape::lower_half) return {cell_height / 2, cell_height - 1};
  return {cell_height - cell_height / 8, cell_height - 1};
}

void paint_text(const ScreenMemory& screen, BlinkPhase phase, FrameImage& image) {
  // Text takes the fixed default colours; screen.palette matters to paint_pixels alone.
  const std::array<std::uint32_t, 16> colours = argb_palette(DEFAULT_PALETTE);
  const TextGeometry g = text_geometry(screen);
  image.content = g.content;
  const GlyphTable& glyphs = glyph_table();
  const bool cursor_shown = screen.cursor_visible && phase.cursor_on && screen.cursor_row >= 0 &&
                            screen.cursor_row < g.rows && screen.cursor_column >= 0 &&
                            screen.cursor_column < g.columns;
  const auto [cursor_top, cursor_bottom] = cursor_lines(screen.cursor_shape, g.cell_height);

  // Which glyph bit each pixel column of a cell shows (cells may be wider
  // than 8 pixels when there are fewer columns).
  std::array<std::uint8_t, PICTURE_WIDTH> bit_mask{};
  // In a 16-pixel cell, x = 0 and 1 both test 0x80 and x = 15 tests 0x80 >> 7 = 0x01, so each
  // glyph bit is two pixels wide.
  for (int x = 0; x < g.cell_width; ++x) bit_mask[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(0x80 >> (x * GLYPH_WIDTH / g.cell_width));

  for (int row = 0; row < g.rows; ++row) {
    for (int column = 0; column < g.columns; ++column) {
      const TextCell cell = screen.cells[static_cast<std::size_t>(row * g.columns + column)];
      const std::uint32_t foreground = colours[cell.attribute & 0x0F];
      // Bit 7 is the blink bit, which leaves three bits for the background: attribute 0x9E is
      // colour 14 on colour 1, blinking.
      const std::uint32_t background = colours[(cell.attribute >> 4) & 0x07];
      const bool glyph_shown = (cell.attribute & 0x80) == 0 || phase.characters_visible;
      const bool cursor_here = cursor_shown && row == screen.cursor_row && column == screen.cursor_column;
      const Glyph& glyph = glyphs[cell.character];
      for (int line = 0; line < g.cell_height; ++line) {
        const bool cursor_line = cursor_here && line >= cursor_top && line <= cursor_bottom;
        const std::uint8_t bits = cursor_line ? 0xFF
                                  : glyph_shown ? glyph[static_cast<std::size_t>(line * GLYPH_HEIGHT / g.cell_height)]
                                                : 0;
        std::uint32_t* out = &image.argb[static_cast<std::size_t>((g.content.y + row * g.cell_height + line) * PICTURE_WIDTH +
                                                                 g.content.x + column * g.cell_width)];
        for (int x = 0; x < g.cell_width; ++x) out[x] = (bits & bit_mask[static_cast<std::size_t>(x)]) != 0 ? foreground : background;
      }
    }
  }
}

void paint_pixels(const ScreenMemory& screen, FrameImage& image) {
  const std::array<std::uint32_t, 16> colours = argb_palette(screen.palette);
  image.content = {0, 0, PICTURE_WIDTH, PICTURE_HEIGHT};
  // Needs 640 * 480 = 307200 entries in screen.pixels, in the picture's row order; the mask keeps
  // the colour index below 16.
  for (std::size_t i = 0; i < image.argb.size(); ++i) image.argb[i] = colours[screen.pixels[i] & 0x0F];
}

}  // namespace

bool screen_blinks(const ScreenMemory& screen) {
  if (screen.is_graphics()) return false;
  if (screen.cursor_visible) return true;
  const TextGeometry g = text_geometry(screen);
  const auto end = screen.cells.begin() + g.columns * g.rows;
  return std::any_of(screen.cells.begin(), end, [](const TextCell& c) { return (c.attribute & 0x80) != 0; });
}

void paint_frame(const ScreenMemory& screen, BlinkPhase phase, FrameImage& image) {
  image.argb.resize(static_cast<std::size_t>(PICTURE_WIDTH * PICTURE_HEIGHT));
  // Text covers just its content area, so the last frame must be cleared first; graphics
  // overwrites the whole picture.
  if (!screen.is_graphics()) {
    std::fill(image.argb.begin(), image.argb.end(), argb_of(0, 0, 0));  // the bars
    paint_text(screen, phase, image);
  } else {
    paint_pixels(screen, image);
  }
}

}  // namespace vortanex
