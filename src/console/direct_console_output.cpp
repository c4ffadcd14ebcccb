// Direct console output: the path of reports, "*Break*" and the bell. When
// standard output is the console it is a teletype onto the screen at the
// cursor, as the BIOS teletype behaves: no text window, no colour change
// (mode 0 keeps each cell's attribute; mode 12 draws in the graphics text
// colour), the whole screen scrolls at its bottom, a character in the last
// column wraps at once. The console's cursor follows the teletype. When
// standard output is not the console the bytes go there, and the screen
// does not change.
#include <algorithm>

#include "console/text_console.h"
#include "runtime/process.h"

namespace vortanex {
namespace {

void teletype_line_feed(Process& process) {
  ConsoleState& console = process.console;
  if (console.row < console.rows) {
    ++console.row;
  } else {
    scroll_text_rows(process, 1, console.rows, console.fill_attribute);
  }
}

void teletype_character(Process& process, std::uint8_t byte) {
  ConsoleState& console = process.console;
  if (console.column > console.width) {
    console.column = 1;
    teletype_line_feed(process);
  }
  const ScreenMemory& screen = process.machine.screen;
  const TextAttribute attribute = screen.mode == 12
                                      ? current_text_attribute(process)
                                      : screen.cell(console.row - 1, console.column - 1).attribute;
  put_text_cell(process, console.row, console.column, byte, attribute);
  if (++console.column > console.width) {
    console.column = 1;
    teletype_line_feed(process);
  }
}

void teletype(Process& process, std::uint8_t byte) {
  Machine& machine = process.machine;
  ConsoleState& console = process.console;
  // A scroll that start-up left pending is made before anything is written.
  if (console.scroll_pending) begin_screen_operation(process);
  switch (byte) {
    case 7:
      ++machine.bells;
      if (machine.presenter) machine.presenter->bell(machine);
      return;
    case 8:
      if (console.column > 1) console.column = std::min(console.column, console.width + 1) - 1;
      break;
    case 10:
      teletype_line_feed(process);
      break;
    case 13:
      console.column = 1;
      break;
    default:
      teletype_character(process, byte);
      break;
  }
  sync_hardware_cursor(process);
}

}  // namespace

void direct_console_output(Process& process, std::uint8_t byte) {
  direct_console_output(process, std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

void direct_console_output(Process& process, std::string_view text) {
  Machine& machine = process.machine;
  if (!machine.streams.output_is_console) {
    // Reports and the bell have no one left to report a failed write to.
    (void)machine.streams.write(text);
    return;
  }
  for (const char c : text) teletype(process, static_cast<std::uint8_t>(c));
}

void follow_direct_line_end(Process& process) {
  // On the console the teletype has already moved the cursor.
  if (process.machine.streams.output_is_console) return;
  ConsoleState& console = process.console;
  console.column = 1;
  if (console.row == console.rows) {
    console.row = console.window_bottom;
  } else if (console.row < console.window_bottom) {
    ++console.row;
  }
  sync_hardware_cursor(process);
}

}  // namespace vortanex
