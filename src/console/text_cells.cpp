// The character cells of the text grid, in either mode. Mode 12 draws each
// cell as 8 x 16 pixels and keeps the byte and attribute in the cell array
// too, so that the text on the picture can still be read back.
#include <algorithm>

#include "console/text_console.h"
#include "platform/glyph_table.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

void draw_glyph(ScreenMemory& screen, int row, int column, std::uint8_t character,
                TextAttribute attribute) {
  const Glyph& glyph = glyph_table()[character];
  const std::uint8_t ink = attribute.foreground();
  const std::uint8_t paper = attribute.background();
  // Rows and columns count from 1, pixels from 0: column 3 starts at x = 16.
  const int x0 = (column - 1) * GLYPH_WIDTH;
  const int y0 = (row - 1) * GLYPH_HEIGHT;
  for (int line = 0; line < GLYPH_HEIGHT; ++line) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(line)];
    std::uint8_t* out = &screen.pixel(x0, y0 + line);
    // The highest bit is the leftmost pixel: 0xC0 gives two pixels of ink, then six of paper.
    // Paper is written too, so nothing of the cell's former picture remains.
    for (int bit = 0; bit < GLYPH_WIDTH; ++bit) out[bit] = (bits & (0x80 >> bit)) ? ink : paper;
  }
}

void fill_pixel_rows(ScreenMemory& screen, int first_row, int last_row, std::uint8_t colour) {
  auto begin = screen.pixels.begin() + (first_row - 1) * GLYPH_HEIGHT * PIXEL_WIDTH;
  auto end = screen.pixels.begin() + last_row * GLYPH_HEIGHT * PIXEL_WIDTH;
  std::fill(begin, end, colour);
}

}  // namespace

TextAttribute current_text_attribute(const Runtime& runtime) {
  if (runtime.machine.screen.is_graphics()) return TextAttribute::of(runtime.console.graphics_text_color, 0);
  return runtime.console.text_attribute;
}

void put_text_cell(Runtime& runtime, int row, int column, std::uint8_t character,
                   TextAttribute attribute) {
  ScreenMemory& screen = runtime.machine.screen;
  screen.cell(row - 1, column - 1) = TextCell{character, attribute.byte()};
  if (screen.is_graphics()) draw_glyph(screen, row, column, character, attribute);
  screen.touch();
}

void blank_text_rows(Runtime& runtime, int first_row, int last_row, TextAttribute attribute) {
  // An empty range must stop here, since std::fill needs its begin not to lie past its end.
  if (first_row > last_row) return;
  ScreenMemory& screen = runtime.machine.screen;
  auto begin = screen.cells.begin() + (first_row - 1) * screen.columns;
  auto end = screen.cells.begin() + last_row * screen.columns;
  std::fill(begin, end, TextCell{' ', attribute.byte()});
  if (screen.is_graphics()) fill_pixel_rows(screen, first_row, last_row, attribute.background());
  screen.touch();
}

void scroll_text_rows(Runtime& runtime, int top, int bottom, TextAttribute attribute) {
  // A single row has nothing to move up and is only blanked; with top below bottom,
  // blank_text_rows changes nothing.
  if (top >= bottom) {
    blank_text_rows(runtime, top, bottom, attribute);
    return;
  }
  ScreenMemory& screen = runtime.machine.screen;
  const auto columns = screen.columns;
  // Rows top + 1 to bottom move up by one. With 80 columns, top 1 and bottom 24, cells 80 to 1919
  // go to 0 to 1839. The ranges overlap, but the target starts first, so a forward copy reads each
  // cell before overwriting it.
  std::copy(screen.cells.begin() + top * columns, screen.cells.begin() + bottom * columns,
            screen.cells.begin() + (top - 1) * columns);
  // The pixels move by the same rows as the cells, taking dots drawn among the text along.
  if (screen.is_graphics()) {
    const int row_pixels = GLYPH_HEIGHT * PIXEL_WIDTH;
    std::copy(screen.pixels.begin() + top * row_pixels, screen.pixels.begin() + bottom * row_pixels,
              screen.pixels.begin() + (top - 1) * row_pixels);
  }
  // The copy leaves the old bottom row in place, so it is blanked last; this call also does the
  // touch for the whole scroll.
  blank_text_rows(runtime, bottom, bottom, attribute);
}

}  // namespace vortanex
