// Moving the cursor: inside the text window, or onto the last row while the
// key labels are off; a column of the grid. Any bad value changes nothing.
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

bool row_allowed(const ConsoleState& console, int row) {
  if (row < console.window_top) return false;
  return row <= console.window_bottom || (row == console.rows && !console.key_labels_shown);
}

}  // namespace

void locate_cursor(Runtime& runtime, std::optional<int> row, std::optional<int> column,
                   std::optional<int> visible) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  const bool valid = (!visible || *visible == 0 || *visible == 1) &&
                     (!row || row_allowed(console, *row)) &&
                     (!column || (*column >= 1 && *column <= console.width));
  if (!valid) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  if (visible) console.cursor_visible = *visible == 1;
  if (row) console.row = *row;
  if (column) console.column = *column;
  sync_hardware_cursor(runtime);
}

}  // namespace vortanex
