// The line end: column 1, then down one row inside the text window, or a
// scroll of the window at its bottom row. The last row (the key-label row)
// lies outside the window; a line end there continues on the window's
// bottom row.
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {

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

void write_line_end(Runtime& runtime) {
  begin_screen_operation(runtime);
  advance_line(runtime);
  sync_hardware_cursor(runtime);
  copy_console_output(runtime, "\r\n");
}

}  // namespace vortanex
