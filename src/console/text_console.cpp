// The text console on ConsoleState: the cells of the text grid in either
// mode, the cursor and the line end, writing, colours, clearing, the grid,
// the key-label row and the soft keys.
#include "console/text_console.h"

#include <algorithm>
#include <span>
#include <string>

#include "console/text_cells.h"
#include "platform/glyph_table.h"
#include "runtime/runtime.h"

namespace vortanex {

// ---------------------------------------------------------------------------
// The cells. Mode 12 draws each cell as 8 x 16 pixels and keeps the byte
// and attribute in the cell array too, so that the text on the picture can
// still be read back.

namespace {

// Kept out of line: the text-mode path of put_text_cell stays a few
// instructions, without the frame the drawing needs.
[[gnu::noinline]] void draw_glyph(ScreenMemory& screen, int row, int column, std::uint8_t character,
                                  TextAttribute attribute) {
  const Glyph& glyph = glyph_table()[character];
  const std::uint8_t ink = attribute.foreground();
  const std::uint8_t paper = attribute.background();
  const int x0 = (column - 1) * GLYPH_WIDTH;
  const int y0 = (row - 1) * GLYPH_HEIGHT;
  for (int line = 0; line < GLYPH_HEIGHT; ++line) {
    const std::uint8_t bits = glyph[static_cast<std::size_t>(line)];
    std::uint8_t* out = &screen.pixel(x0, y0 + line);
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
  if (first_row > last_row) return;
  ScreenMemory& screen = runtime.machine.screen;
  auto begin = screen.cells.begin() + (first_row - 1) * screen.columns;
  auto end = screen.cells.begin() + last_row * screen.columns;
  std::fill(begin, end, TextCell{' ', attribute.byte()});
  if (screen.is_graphics()) fill_pixel_rows(screen, first_row, last_row, attribute.background());
  screen.touch();
}

void scroll_text_rows(Runtime& runtime, int top, int bottom, TextAttribute attribute) {
  if (top >= bottom) {
    blank_text_rows(runtime, top, bottom, attribute);
    return;
  }
  ScreenMemory& screen = runtime.machine.screen;
  const auto columns = screen.columns;
  std::copy(screen.cells.begin() + top * columns, screen.cells.begin() + bottom * columns,
            screen.cells.begin() + (top - 1) * columns);
  if (screen.is_graphics()) {
    const int row_pixels = GLYPH_HEIGHT * PIXEL_WIDTH;
    std::copy(screen.pixels.begin() + top * row_pixels, screen.pixels.begin() + bottom * row_pixels,
              screen.pixels.begin() + (top - 1) * row_pixels);
  }
  blank_text_rows(runtime, bottom, bottom, attribute);
}

// ---------------------------------------------------------------------------
// The cursor and the line end: column 1, then down one row inside the text
// window, or a scroll of the window at its bottom row. The last row (the
// key-label row) lies outside the window; a line end there continues on the
// window's bottom row.

void advance_line(Runtime& runtime) {
  ConsoleState& console = runtime.console;
  console.column = 1;
  if (console.row == console.rows) {
    console.row = console.window_bottom;
    scroll_text_rows(runtime, console.window_top, console.window_bottom, console.fill_attribute);
  } else if (console.row == console.window_bottom) {
    scroll_text_rows(runtime, console.window_top, console.window_bottom, console.fill_attribute);
  } else {
    ++console.row;
  }
}

void sync_hardware_cursor(Runtime& runtime) {
  const ConsoleState& console = runtime.console;
  ScreenMemory& screen = runtime.machine.screen;
  screen.cursor_row = console.row - 1;
  // In the pending-wrap column the visible cursor stays on the last column.
  screen.cursor_column = std::min(console.column, console.width) - 1;
  screen.cursor_visible = !screen.is_graphics() && console.cursor_visible;
  screen.touch();
}

// ---------------------------------------------------------------------------
// Writing at the cursor. After the last column the cursor waits in the
// pending-wrap column (width + 1); the wrap to the next row is made only
// when a further character comes.

namespace {

// The copies of console output that leave the screen: to the printer while
// the echo is on and standard output is the console, or to standard output
// itself when it is redirected. The echo of a reply being typed stays on
// the screen; line input writes the accepted reply again, and that copy
// goes out. Answers how many of the bytes the copy took: all of them, or
// fewer when it failed.
std::size_t copy_console_output(Runtime& runtime, std::string_view bytes) {
  if (runtime.console.in_line_input || bytes.empty()) return bytes.size();
  Machine& machine = runtime.machine;
  if (!machine.streams.output_is_console) return machine.streams.write_counted(bytes);
  if (!runtime.console.printer_echo) return bytes.size();
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           bytes.size());
  return machine.printer.take(data);
}

// A failed copy is "Device I/O error".
void copy_or_fail(Runtime& runtime, std::string_view bytes) {
  if (copy_console_output(runtime, bytes) < bytes.size()) raise_runtime_error(error::DEVICE_IO_ERROR);
}

// A text that does not fit into the rest of the row starts on a new row.
bool needs_fresh_row(const ConsoleState& console, std::string_view text) {
  if (text.empty() || console.column == 1) return false;
  const int columns_left = console.width - (console.column - 1);
  return static_cast<long long>(text.size()) > columns_left;
}

}  // namespace

void write_char(Runtime& runtime, std::uint8_t character) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  if (console.column > console.width) advance_line(runtime);
  put_text_cell(runtime, console.row, console.column, character, current_text_attribute(runtime));
  ++console.column;
  sync_hardware_cursor(runtime);
  const char byte = static_cast<char>(character);
  copy_or_fail(runtime, std::string_view(&byte, 1));
}

void write_line_end(Runtime& runtime) {
  begin_screen_operation(runtime);
  advance_line(runtime);
  sync_hardware_cursor(runtime);
  copy_or_fail(runtime, "\r\n");
}

// A text longer than the width continues onto the following rows. Each
// piece that fits into a row is copied out in one write and then written
// into the cells in one step. The screen ends as if the characters had been
// written one by one, each copied after its cell: when the copy fails, the
// cells get the characters up to the one whose copy failed, and no more.
void write_text(Runtime& runtime, std::string_view text) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  while (!text.empty()) {
    if (console.column > console.width) advance_line(runtime);
    const auto room = static_cast<std::size_t>(console.width - console.column + 1);
    const std::string_view piece = text.substr(0, room);
    const std::size_t copied = copy_console_output(runtime, piece);
    const bool failed = copied < piece.size();
    const TextAttribute attribute = current_text_attribute(runtime);
    for (const char c : piece.substr(0, failed ? copied + 1 : piece.size())) {
      put_text_cell(runtime, console.row, console.column, static_cast<std::uint8_t>(c), attribute);
      ++console.column;
    }
    sync_hardware_cursor(runtime);
    if (failed) raise_runtime_error(error::DEVICE_IO_ERROR);
    text.remove_prefix(piece.size());
  }
}

void print_text(Runtime& runtime, std::string_view text, bool line_end) {
  begin_screen_operation(runtime);
  if (needs_fresh_row(runtime.console, text)) write_line_end(runtime);
  write_text(runtime, text);
  if (line_end) write_line_end(runtime);
}

// ---------------------------------------------------------------------------
// Colours, clearing, the cursor's place and the text grid.

namespace {

[[noreturn]] void illegal() { raise_runtime_error(error::ILLEGAL_FUNCTION_CALL); }

bool in_range(const std::optional<int>& value, int low, int high) {
  return !value || (*value >= low && *value <= high);
}

bool byte_sized(const std::optional<int>& value) { return in_range(value, 0, 255); }

// The cursor may stand inside the text window, or on the last row while the
// key labels are off.
bool row_allowed(const ConsoleState& console, int row) {
  if (row < console.window_top) return false;
  return row <= console.window_bottom || (row == console.rows && !console.key_labels_shown);
}

// This display offers 80 or 40 columns with 25 rows in mode 0, and keeps
// the 43 or 50 rows of a display that started with them; mode 12 has its
// one grid of 80 x 30.
bool geometry_offered(const Runtime& runtime, int columns, int rows) {
  if (runtime.machine.screen.is_graphics()) return false;
  const int startup_rows = runtime.run.display_at_startup.rows;
  const bool rows_offered = rows == 25 || ((rows == 43 || rows == 50) && rows == startup_rows);
  return (columns == 40 || columns == 80) && rows_offered;
}

}  // namespace

// In mode 0 a foreground 0..31 (16..31 blink) and a background 0..15 (shown
// modulo 8) make the attribute of written characters and of blanks; in mode
// 12 a single colour 0..15 becomes the graphics text colour. A bad value
// changes nothing.
void set_color(Runtime& runtime, std::optional<int> foreground, std::optional<int> background,
               std::optional<int> border) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  if (runtime.machine.screen.is_graphics()) {
    if (!foreground || background || border || !in_range(foreground, 0, 15)) illegal();
    console.foreground = *foreground;
    console.graphics_text_color = static_cast<std::uint8_t>(*foreground);
    return;
  }
  if (!foreground && !background && !border) illegal();
  // The border colour is taken and checked only; the VGA keeps its border.
  if (!in_range(foreground, 0, 31) || !in_range(background, 0, 15) || !in_range(border, 0, 15)) {
    illegal();
  }
  const int fore = foreground.value_or(console.foreground);
  const int back = background.value_or(console.background);
  const TextAttribute attribute = TextAttribute::of(fore % 16, back % 8, fore >= 16);
  console.foreground = fore;
  console.background = back;
  console.text_attribute = attribute;
  console.fill_attribute = attribute;
}

// Clearing blanks the text window in the fill attribute, draws the
// key-label row again (blank when it is off) and puts the cursor at the top
// left of the window. Rows outside the window but above it (none with this
// system's windows) are left alone.
void clear_screen(Runtime& runtime) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  blank_text_rows(runtime, console.window_top, console.window_bottom, console.fill_attribute);
  show_key_labels(runtime);
  console.row = console.window_top;
  console.column = 1;
  sync_hardware_cursor(runtime);
}

// Any bad value changes nothing.
void locate_cursor(Runtime& runtime, std::optional<int> row, std::optional<int> column,
                   std::optional<int> visible) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  const bool valid = (!visible || *visible == 0 || *visible == 1) &&
                     (!row || row_allowed(console, *row)) &&
                     (!column || (*column >= 1 && *column <= console.width));
  if (!valid) illegal();
  if (visible) console.cursor_visible = *visible == 1;
  if (row) console.row = *row;
  if (column) console.column = *column;
  sync_hardware_cursor(runtime);
}

void set_text_width(Runtime& runtime, std::optional<int> columns, std::optional<int> rows) {
  begin_screen_operation(runtime);
  if (!byte_sized(columns) || !byte_sized(rows)) illegal();
  const ConsoleState& console = runtime.console;
  const int new_columns = columns.value_or(console.width);
  const int new_rows = rows.value_or(console.rows);
  if (new_columns == console.width && new_rows == console.rows) return;
  if (!geometry_offered(runtime, new_columns, new_rows)) illegal();
  set_text_geometry(runtime, new_columns, new_rows);
}

void set_text_geometry(Runtime& runtime, int columns, int rows) {
  ScreenMemory& screen = runtime.machine.screen;
  ConsoleState& console = runtime.console;
  // Setting the hardware mode blanks everything: light grey on black cells,
  // black pixels.
  screen.columns = columns;
  screen.rows = rows;
  std::fill(screen.cells.begin(), screen.cells.end(), TextCell{});
  std::fill(screen.pixels.begin(), screen.pixels.end(), std::uint8_t{0});
  screen.touch();
  console.width = columns;
  console.rows = rows;
  console.window_top = 1;
  console.window_bottom = rows - 1;
  console.row = 1;
  console.column = 1;
  if (console.key_labels_shown) show_key_labels(runtime);
  sync_hardware_cursor(runtime);
}

// ---------------------------------------------------------------------------
// The key-label row: for each key, its number, a field with the start of
// its text (reverse when the key has a text), and a blank; 8 columns per
// key. Only the screen is written; the cursor does not move.

namespace {

// Control characters in a label are shown as glyphs that stand for them.
std::uint8_t label_glyph(std::uint8_t character) {
  switch (character) {
    case 0: return ' ';
    case 7: return 14;
    case 8: return 254;
    case 9: return 26;
    case 10: return '<';
    case 11: return 127;
    case 12: return 22;
    case 13: return 27;
    case 28: return 16;
    case 29: return 17;
    case 30: return 24;
    case 31: return 25;
    default: return character;
  }
}

// The slot of SoftKeyTable for a key number, if the number names F1..F12.
std::optional<std::size_t> soft_key_slot(int key_number) {
  if (key_number >= 1 && key_number <= 10) return static_cast<std::size_t>(key_number - 1);
  if (key_number == 30) return 10;  // F11
  if (key_number == 31) return 11;  // F12
  return std::nullopt;
}

// Numbers of the key-trapping facility: accepted, and nothing is stored.
bool is_trap_key_number(int key_number) { return key_number >= 15 && key_number <= 26; }

}  // namespace

void show_key_labels(Runtime& runtime) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  const int row = console.rows;
  if (!console.key_labels_shown) {
    blank_text_rows(runtime, row, row, console.fill_attribute);
    return;
  }
  const TextAttribute plain = current_text_attribute(runtime);
  int column = 1;
  for (int key = 1; key <= console.width / 8; ++key) {
    const std::string number = std::to_string(key);
    for (const char digit : number) put_text_cell(runtime, row, column++, static_cast<std::uint8_t>(digit), plain);
    const Text& text = console.soft_keys.texts[static_cast<std::size_t>(key - 1)];
    const TextAttribute field = text.empty() ? plain : console.label_attribute;
    const std::size_t field_width = 7 - number.size();
    for (std::size_t i = 0; i < field_width; ++i) {
      const std::uint8_t shown = i < text.size() ? label_glyph(static_cast<std::uint8_t>(text[i])) : ' ';
      put_text_cell(runtime, row, column++, shown, field);
    }
    put_text_cell(runtime, row, column++, ' ', plain);
  }
}

void define_soft_key(Runtime& runtime, int key_number, std::string_view text) {
  const std::optional<std::size_t> slot = soft_key_slot(key_number);
  if (!slot) {
    if (is_trap_key_number(key_number)) return;
    illegal();
  }
  ConsoleState& console = runtime.console;
  console.soft_keys.texts[*slot] = Text(text.substr(0, SoftKeyTable::MAX_LENGTH));
  if (console.key_labels_shown) show_key_labels(runtime);
}

}  // namespace vortanex
