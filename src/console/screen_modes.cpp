// The screen modes. A switch between text mode 0 and graphics mode 12
// clears the screen, sets the mode's text grid, window and colours, loads
// the palette and resets the graphics state. Start-up takes the display
// over as the presenter found it and leaves some work to the program's
// first screen operation; the end gives the display back as start-up found
// it: the start-up mode and geometry, set afresh (which clears the screen)
// only when they differ from the current ones; the key labels off; the
// start-up cursor.
#include "console/screen_modes.h"

#include <algorithm>
#include <array>

#include "console/text_cells.h"
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

struct ScreenModeRow {
  int mode;
  int text_columns;
  int text_rows;
  int pixel_width;   // 0: text mode
  int pixel_height;
  int text_foreground;
  int text_background;
  int drawing_color;  // -1: none
};

constexpr std::array<ScreenModeRow, 2> SCREEN_MODE_TABLE{{
    {ScreenMemory::TEXT_MODE, 80, 25, 0, 0, 7, 0, -1},
    {ScreenMemory::GRAPHICS_MODE, 80, 30, PIXEL_WIDTH, PIXEL_HEIGHT, 15, 0, 15},
}};

// The row of a mode, or none.
const ScreenModeRow* find_screen_mode(int mode) {
  const auto it = std::find_if(SCREEN_MODE_TABLE.begin(), SCREEN_MODE_TABLE.end(),
                               [mode](const ScreenModeRow& row) { return row.mode == mode; });
  return it == SCREEN_MODE_TABLE.end() ? nullptr : &*it;
}

// The rows of mode 0 on a display that started with 43 or 50 of them.
int text_rows_for(const Runtime& runtime, const ScreenModeRow& row) {
  const DisplayStartupState& found = runtime.run.display_at_startup;
  const bool tall_text = found.mode == ScreenMemory::TEXT_MODE && (found.rows == 43 || found.rows == 50);
  if (row.mode == ScreenMemory::TEXT_MODE && tall_text) return found.rows;
  return row.text_rows;
}

void reset_graphics_state(GraphicsState& graphics, const ScreenModeRow& row) {
  graphics = GraphicsState{};
  graphics.active = row.pixel_width != 0;
  if (row.drawing_color >= 0) graphics.drawing_color = static_cast<std::uint8_t>(row.drawing_color);
}

// The mode-switch steps without the checks: the mode's colours, a cleared
// screen with the given text grid, the window rows 1..rows-1, the cursor at
// row 1, column 1, the graphics state reset, the palette loaded, the key
// labels drawn again when shown.
void set_up_screen_mode(Runtime& runtime, const ScreenModeRow& row, int columns, int rows) {
  ConsoleState& console = runtime.console;
  ScreenMemory& screen = runtime.machine.screen;
  screen.mode = row.mode;
  screen.palette = DEFAULT_PALETTE;
  console.foreground = row.text_foreground;
  console.background = row.text_background;
  const TextAttribute attribute = TextAttribute::of(row.text_foreground, row.text_background);
  console.text_attribute = attribute;
  console.fill_attribute = attribute;
  console.label_attribute = TextAttribute::of(0, 7);
  console.graphics_text_color = static_cast<std::uint8_t>(row.text_foreground);
  console.mode_pending = false;
  console.scroll_pending = false;
  reset_graphics_state(runtime.graphics, row);
  set_text_geometry(runtime, columns, rows);
}

// Mode 0 with 80 columns is the table's text mode, whatever the font height.
bool matches_text_mode(const DisplayStartupState& found) {
  return found.mode == ScreenMemory::TEXT_MODE && found.columns == 80 &&
         (found.rows == 25 || found.rows == 43 || found.rows == 50);
}

void take_printer_setting(Machine& machine) {
  const std::optional<std::string> path = machine.environment.get(Printer::SETTING);
  if (path && !path->empty()) machine.printer.set_path(*path);
}

}  // namespace

void console_startup(Runtime& runtime) {
  Machine& machine = runtime.machine;
  const DisplayStartupState found =
      machine.presenter ? machine.presenter->startup_state() : DisplayStartupState{};
  runtime.run.display_at_startup = found;
  take_printer_setting(machine);

  ConsoleState& console = runtime.console;
  console.key_labels_shown = false;
  console.soft_keys = SoftKeyTable{};
  console.cursor_visible = false;
  console.printer_echo = false;
  console.in_line_input = false;
  console.width = 80;
  console.scroll_pending = false;
  console.mode_pending = !matches_text_mode(found);
  ScreenMemory& screen = machine.screen;
  if (console.mode_pending) {
    // The display's mode is set at the first screen operation; until then
    // the screen memory keeps what it holds.
    console.rows = 25;
    console.row = 1;
    console.column = 1;
  } else {
    screen.mode = ScreenMemory::TEXT_MODE;
    screen.columns = found.columns;
    screen.rows = found.rows;
    console.rows = found.rows;
    console.row = std::clamp(found.cursor_row + 1, 1, found.rows);
    console.column = std::clamp(found.cursor_column + 1, 1, found.columns);
    if (console.row == console.rows) {
      --console.row;
      console.scroll_pending = true;
    }
  }
  console.window_top = 1;
  console.window_bottom = console.rows - 1;
  screen.palette = DEFAULT_PALETTE;
  screen.cursor_shape = found.cursor_shape;
  sync_hardware_cursor(runtime);
}

void begin_screen_operation(Runtime& runtime) {
  runtime.run.display_used = true;
  ConsoleState& console = runtime.console;
  if (console.mode_pending) [[unlikely]] {
    set_up_screen_mode(runtime, SCREEN_MODE_TABLE[0], SCREEN_MODE_TABLE[0].text_columns,
                       SCREEN_MODE_TABLE[0].text_rows);
  } else if (console.scroll_pending) [[unlikely]] {
    // The cursor was found on the last row and put on the row above: the
    // window makes room for it once.
    console.scroll_pending = false;
    scroll_text_rows(runtime, console.window_top, console.window_bottom, console.fill_attribute);
  }
}

void set_screen_mode(Runtime& runtime, int mode) {
  begin_screen_operation(runtime);
  if (mode < 0 || mode > 255) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  if (mode == runtime.machine.screen.mode) return;
  const ScreenModeRow* row = find_screen_mode(mode);
  const Presenter* presenter = runtime.machine.presenter.get();
  const bool displayable = row != nullptr && (row->pixel_width == 0 || presenter == nullptr ||
                                              presenter->supports_graphics());
  if (!displayable) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  set_up_screen_mode(runtime, *row, row->text_columns, text_rows_for(runtime, *row));
}

void restore_startup_display(Runtime& runtime) {
  const DisplayStartupState& found = runtime.run.display_at_startup;
  ConsoleState& console = runtime.console;
  ScreenMemory& screen = runtime.machine.screen;
  const bool labels_were_shown = console.key_labels_shown;
  console.key_labels_shown = false;
  // A mode still pending was never set: the display is as it was found.
  if (!console.mode_pending) {
    const bool differs =
        screen.mode != found.mode || screen.columns != found.columns || screen.rows != found.rows;
    if (differs) {
      const ScreenModeRow* row = find_screen_mode(found.mode);
      if (row == nullptr) row = &SCREEN_MODE_TABLE[0];
      const int columns = std::clamp(found.columns, 1, MAX_TEXT_COLUMNS);
      const int rows = std::clamp(found.rows, 2, row->pixel_width == 0 ? MAX_TEXT_ROWS : row->text_rows);
      set_up_screen_mode(runtime, *row, columns, rows);
    } else if (labels_were_shown) {
      show_key_labels(runtime);
    }
  }
  console.cursor_visible = found.cursor_visible;
  sync_hardware_cursor(runtime);
  screen.cursor_shape = found.cursor_shape;
  screen.cursor_visible = found.cursor_visible;
  screen.touch();
}

}  // namespace vortanex
