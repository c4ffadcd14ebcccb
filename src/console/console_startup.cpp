// Taking over the display at start-up, as the presenter found it, and the
// work that start-up leaves to the program's first screen operation.
#include <algorithm>

#include "console/screen_modes.h"
#include "console/text_cells.h"
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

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

}  // namespace vortanex
