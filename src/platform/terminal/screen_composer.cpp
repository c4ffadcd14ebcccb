#include "platform/terminal/screen_composer.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/terminal/symbol_picture.h"

namespace vortanex {
namespace {

// A cell's pixel size when the terminal does not report it.
constexpr int DEFAULT_CELL_WIDTH = 10;
constexpr int DEFAULT_CELL_HEIGHT = 20;

// Without true colour the cell names a terminal palette index, so the terminal picks the shade and
// the screen's palette has no effect; with it the palette entry is sent as it stands now.
TerminalColour pc_colour(int colour, const ScreenMemory& screen, bool true_colour) {
  if (!true_colour) return TerminalColour::index(terminal_colour_index(colour));
  const Rgb& rgb = screen.palette[static_cast<std::size_t>(colour & 15)];
  return TerminalColour::rgb(rgb.red, rgb.green, rgb.blue);
}

bool big_enough(const TerminalGeometry& g) { return g.columns >= 80 && g.rows >= 25; }

// The rows the screen may use: all but the notice row of a small terminal.
int usable_rows(const TerminalGeometry& g) { return big_enough(g) ? g.rows : std::max(0, g.rows - 1); }

void compose_text_mode(const ScreenMemory& screen, int rows, TerminalGrid& grid) {
  // Clips to the smaller of screen and terminal; `rows` already leaves out the notice row, so text
  // is not drawn beneath the notice.
  const int shown_rows = std::min(screen.rows, rows);
  const int shown_columns = std::min(screen.columns, grid.columns);
  for (int r = 0; r < shown_rows; ++r) {
    for (int c = 0; c < shown_columns; ++c) {
      const TextCell& cell = screen.cell(r, c);
      TerminalCell& out = grid.at(r, c);
      out.character = shown_character(cell.character);
      out.foreground = TerminalColour::index(terminal_colour_index(cell.attribute & 0x0F));
      out.background = TerminalColour::index(terminal_colour_index((cell.attribute >> 4) & 0x07));
      out.blink = (cell.attribute & 0x80) != 0;
    }
  }
  // Tested against the shown part, not the whole screen: a cursor in a clipped row or column
  // leaves the grid's cursor as it was constructed.
  const bool cursor_shown = screen.cursor_visible && screen.cursor_row >= 0 && screen.cursor_row < shown_rows &&
                            screen.cursor_column >= 0 && screen.cursor_column < shown_columns;
  if (cursor_shown) {
    grid.cursor.row = screen.cursor_row;
    grid.cursor.column = screen.cursor_column;
    grid.cursor.shape = screen.cursor_shape == CursorShape::lower_half ? TerminalCursorShape::block
                                                                        : TerminalCursorShape::underline;
  }
}

void compose_symbols(const ScreenMemory& screen, SymbolSet set, int columns, int rows, bool true_colour,
                     TerminalGrid& grid) {
  // The picture may come back smaller than asked, so the loops use its own size: 80 x 22 cells are
  // cut to 58 x 22 (22 * 8 / 3) to keep 4:3. It starts at the top left, and the cells to its right
  // stay black.
  const SymbolPicture picture = make_symbol_picture(screen, set, columns, rows);
  for (int r = 0; r < picture.rows; ++r) {
    for (int c = 0; c < picture.columns; ++c) {
      const SymbolCell& cell = picture.cells[static_cast<std::size_t>(r * picture.columns + c)];
      TerminalCell& out = grid.at(r, c);
      out.background = pc_colour(cell.background, screen, true_colour);
      if (cell.pattern == 0) continue;  // a blank is the cheapest cell
      out.character = symbol_character(set, cell.pattern);
      out.foreground = pc_colour(cell.foreground, screen, true_colour);
    }
  }
}

// The limits matter on a tiny terminal: place_picture grants at least one row and so can ask for
// more than the grid has.
void mark_image(const PicturePlacement& place, TerminalGrid& grid) {
  for (int r = 0; r < std::min(place.rows, grid.rows); ++r) {
    for (int c = 0; c < std::min(place.columns, grid.columns); ++c) grid.at(r, c).image = true;
  }
}

bool blank_cell(const TextCell& cell) { return shown_character(cell.character) == U' '; }

// The last rows of the text grid that hold text, each in the colours it
// was written in (the console keeps the text it draws on the picture in
// the cells; nothing is read back from the pixels).
void compose_picture_text(const ScreenMemory& screen, int first_row, int rows, bool true_colour, TerminalGrid& grid) {
  std::vector<int> lines;
  for (int r = 0; r < screen.rows; ++r) {
    // Walks the row by pointer, so the cells of one row must lie next to each other in memory.
    const TextCell* begin = &screen.cell(r, 0);
    if (!std::all_of(begin, begin + screen.columns, blank_cell)) lines.push_back(r);
  }
  // Keeps the latest rows when there are too many: text in rows 2, 5, 9 and 14 with room for three
  // shows 5, 9 and 14. With fewer, the lines start at first_row and the rest stay black.
  const std::size_t shown = std::min(lines.size(), static_cast<std::size_t>(rows));
  const std::size_t first = lines.size() - shown;
  for (std::size_t i = 0; i < shown; ++i) {
    const int row = first_row + static_cast<int>(i);
    for (int c = 0; c < std::min(screen.columns, grid.columns); ++c) {
      const TextCell& cell = screen.cell(lines[first + i], c);
      TerminalCell& out = grid.at(row, c);
      out.character = shown_character(cell.character);
      // Only the foreground is taken from the attribute; the background stays the black that
      // paint_black laid down.
      out.foreground = pc_colour(cell.attribute & 0x0F, screen, true_colour);
    }
  }
}

// Black everywhere the picture leaves room (the margins, the text rows),
// whatever the terminal's own background.
void paint_black(const ScreenMemory& screen, bool true_colour, TerminalGrid& grid) {
  // Colour 0 goes through the same conversion as the picture's own colours, so the margins match
  // its black dots even if the palette redefines entry 0.
  const TerminalColour black = pc_colour(0, screen, true_colour);
  for (TerminalCell& cell : grid.cells) cell.background = black;
}

}  // namespace

char32_t shown_character(std::uint8_t byte) {
  const char32_t c = cp437_to_unicode(byte);
  // A control code would act on the terminal instead of showing a glyph, so it becomes a blank.
  // The no-break space does too, which also lets blank_cell count a row of them as empty.
  return (c < 32 || c == 0x7F || c == 0xA0) ? U' ' : c;
}

int terminal_colour_index(int pc_colour) {
  // The PC orders its colours blue, green, red; terminals red, green, blue.
  static constexpr std::array<int, 8> ORDER{0, 4, 2, 6, 1, 5, 3, 7};
  // The low three bits are reordered and the brightness bit is kept: PC 1 (blue) becomes 4, and PC
  // 12 (bright red) becomes 1 + 8 = 9.
  return ORDER[static_cast<std::size_t>(pc_colour & 7)] + (pc_colour & 8);
}

PicturePlacement place_picture(const TerminalGeometry& g) {
  PicturePlacement place;
  place.cell_width = g.cell_width > 0 ? g.cell_width : DEFAULT_CELL_WIDTH;
  place.cell_height = g.cell_height > 0 ? g.cell_height : DEFAULT_CELL_HEIGHT;
  // Leaves the text lines free below the image, but never falls under one row, so the scale stays
  // above zero for a terminal with columns.
  const int rows = std::max(1, usable_rows(g) - PICTURE_TEXT_LINES);
  // Pixel for pixel when it fits, else as large as fits.
  const double scale = std::min({1.0, static_cast<double>(g.columns * place.cell_width) / PIXEL_WIDTH,
                                 static_cast<double>(rows * place.cell_height) / PIXEL_HEIGHT});
  place.picture_width = std::max(1, static_cast<int>(PIXEL_WIDTH * scale));
  place.picture_height = std::max(1, static_cast<int>(PIXEL_HEIGHT * scale));
  // Rounds up so that a partly covered cell belongs to the block. With 80 x 25 cells of 10 x 20
  // pixels, 22 rows limit the scale to 440 / 480; the picture is 586 pixels wide and takes 59
  // columns, the last 4 pixels being black.
  place.columns = std::min(g.columns, (place.picture_width + place.cell_width - 1) / place.cell_width);
  place.rows = std::min(rows, (place.picture_height + place.cell_height - 1) / place.cell_height);
  return place;
}

std::string size_notice(const TerminalGeometry& g) {
  if (big_enough(g)) return {};
  return "Terminal " + std::to_string(g.columns) + "x" + std::to_string(g.rows) +
         " is too small: vortanex needs 80x25";
}

TerminalGrid compose_screen(const ScreenMemory& screen, const ComposeSettings& settings) {
  const TerminalGeometry& g = settings.geometry;
  TerminalGrid grid(g.columns, g.rows);
  const int rows = usable_rows(g);
  if (screen.is_graphics()) {
    const int text_lines = std::min(PICTURE_TEXT_LINES, rows);
    const int picture_rows = rows - text_lines;
    paint_black(screen, settings.true_colour, grid);
    // An image shown pixel for pixel carries its text legibly itself:
    // repeated below, "DONE " would stand there twice.
    bool text_in_picture = false;
    if (settings.method == PictureMethod::symbols) {
      compose_symbols(screen, settings.symbols, g.columns, picture_rows, settings.true_colour, grid);
    } else {
      const PicturePlacement place = place_picture(g);
      mark_image(place, grid);
      text_in_picture = place.picture_width == PIXEL_WIDTH && place.picture_height == PIXEL_HEIGHT;
    }
    if (!text_in_picture) compose_picture_text(screen, picture_rows, text_lines, settings.true_colour, grid);
  } else {
    // Beyond the 80 x 25 cells, black too: one rule with the picture, so
    // that a light terminal shows no box around the PC's screen. (The text
    // cells' colours are palette indices, and so is this black.)
    paint_black(screen, false, grid);
    compose_text_mode(screen, rows, grid);
  }
  const std::string notice = size_notice(g);
  if (!notice.empty() && g.rows > 0) {
    TerminalCell pen;
    pen.reverse = true;
    grid.put_text(g.rows - 1, 0, notice.c_str(), pen);
  }
  return grid;
}

}  // namespace vortanex
