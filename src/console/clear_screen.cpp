// Clearing blanks the text window in the fill attribute, draws the
// key-label row again (blank when it is off) and puts the cursor at the top
// left of the window. Rows outside the window but above it (none with this
// system's windows) are left alone.
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {

void clear_screen(Runtime& runtime) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  blank_text_rows(runtime, console.window_top, console.window_bottom, console.fill_attribute);
  show_key_labels(runtime);
  console.row = console.window_top;
  console.column = 1;
  sync_hardware_cursor(runtime);
}

}  // namespace vortanex
