// Giving the display back at the end: the start-up mode and geometry, set
// afresh (which clears the screen) only when they differ from the current
// ones; the key labels off; the start-up cursor.
#include <algorithm>

#include "console/screen_modes.h"
#include "console/text_cells.h"
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {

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
