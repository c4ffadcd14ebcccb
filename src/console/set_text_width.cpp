// A new text grid in mode 0. This display offers 80 or 40 columns with 25
// rows, and keeps the 43 or 50 rows of a display that started with them;
// mode 12 has its one grid of 80 x 30.
#include "console/screen_modes.h"
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

bool byte_sized(const std::optional<int>& value) { return !value || (*value >= 0 && *value <= 255); }

bool geometry_offered(const Runtime& runtime, int columns, int rows) {
  if (runtime.machine.screen.is_graphics()) return false;
  const int startup_rows = runtime.run.display_at_startup.rows;
  const bool rows_offered = rows == 25 || ((rows == 43 || rows == 50) && rows == startup_rows);
  return (columns == 40 || columns == 80) && rows_offered;
}

}  // namespace

void set_text_width(Runtime& runtime, std::optional<int> columns, std::optional<int> rows) {
  begin_screen_operation(runtime);
  if (!byte_sized(columns) || !byte_sized(rows)) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  const ConsoleState& console = runtime.console;
  const int new_columns = columns.value_or(console.width);
  const int new_rows = rows.value_or(console.rows);
  if (new_columns == console.width && new_rows == console.rows) return;
  if (!geometry_offered(runtime, new_columns, new_rows)) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  set_text_geometry(runtime, new_columns, new_rows);
}

}  // namespace vortanex
