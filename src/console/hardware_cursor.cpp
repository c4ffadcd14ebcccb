#include <algorithm>

#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {

void sync_hardware_cursor(Runtime& runtime) {
  const ConsoleState& console = runtime.console;
  ScreenMemory& screen = runtime.machine.screen;
  screen.cursor_row = console.row - 1;
  // In the pending-wrap column the visible cursor stays on the last column.
  screen.cursor_column = std::min(console.column, console.width) - 1;
  screen.cursor_visible = !screen.is_graphics() && console.cursor_visible;
  screen.touch();
}

}  // namespace vortanex
