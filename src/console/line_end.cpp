// The line end: column 1, then down one row inside the text window, or a
// scroll of the window at its bottom row. The last row (the key-label row)
// lies outside the window; a line end there continues on the window's
// bottom row.
#include "console/text_console.h"
#include "runtime/process.h"

namespace vortanex {

void advance_line(Process& process) {
  ConsoleState& console = process.console;
  console.column = 1;
  if (console.row == console.rows) {
    console.row = console.window_bottom;
    scroll_text_rows(process, console.window_top, console.window_bottom, console.fill_attribute);
  } else if (console.row == console.window_bottom) {
    scroll_text_rows(process, console.window_top, console.window_bottom, console.fill_attribute);
  } else {
    ++console.row;
  }
}

void write_line_end(Process& process) {
  begin_screen_operation(process);
  advance_line(process);
  sync_hardware_cursor(process);
  copy_console_output(process, "\r\n");
}

}  // namespace vortanex
