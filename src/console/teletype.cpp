// The teletype: direct console output, its line end and the bell. On the
// console it behaves as the BIOS teletype does: no text window, no colour
// change, the whole screen scrolls at its bottom, a character in the last
// column wraps at once, and the console's cursor follows it. Otherwise the
// bytes go to standard output and the screen does not change.
#include "console/teletype.h"

#include <algorithm>

#include "console/text_cells.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

void teletype_line_feed(Runtime& runtime) {
  ConsoleState& console = runtime.console;
  if (console.row < console.rows) {
    ++console.row;
  } else {
    scroll_text_rows(runtime, 1, console.rows, console.fill_attribute);
  }
}

void teletype_character(Runtime& runtime, std::uint8_t byte) {
  ConsoleState& console = runtime.console;
  if (console.column > console.width) {
    console.column = 1;
    teletype_line_feed(runtime);
  }
  const ScreenMemory& screen = runtime.machine.screen;
  const TextAttribute attribute = screen.is_graphics()
                                      ? current_text_attribute(runtime)
                                      : TextAttribute(screen.cell(console.row - 1, console.column - 1).attribute);
  put_text_cell(runtime, console.row, console.column, byte, attribute);
  if (++console.column > console.width) {
    console.column = 1;
    teletype_line_feed(runtime);
  }
}

void teletype(Runtime& runtime, std::uint8_t byte) {
  Machine& machine = runtime.machine;
  ConsoleState& console = runtime.console;
  // A scroll that start-up left pending is made before anything is written.
  if (console.scroll_pending) begin_screen_operation(runtime);
  switch (byte) {
    case 7:
      if (machine.presenter) machine.presenter->bell(machine);
      return;
    case 8:
      if (console.column > 1) console.column = std::min(console.column, console.width + 1) - 1;
      break;
    case 10:
      teletype_line_feed(runtime);
      break;
    case 13:
      console.column = 1;
      break;
    default:
      teletype_character(runtime, byte);
      break;
  }
  sync_hardware_cursor(runtime);
}

}  // namespace

void direct_console_output(Runtime& runtime, std::uint8_t byte) {
  direct_console_output(runtime, std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

void direct_console_output(Runtime& runtime, std::string_view text) {
  Machine& machine = runtime.machine;
  if (!machine.streams.output_is_console) {
    // Reports and the bell have no one left to report a failed write to.
    (void)machine.streams.write(text);
    return;
  }
  for (const char c : text) teletype(runtime, static_cast<std::uint8_t>(c));
}

void direct_line_end(Runtime& runtime) {
  direct_console_output(runtime, "\r\n");
  follow_direct_line_end(runtime);
}

void follow_direct_line_end(Runtime& runtime) {
  // On the console the teletype has already moved the cursor.
  if (runtime.machine.streams.output_is_console) return;
  ConsoleState& console = runtime.console;
  console.column = 1;
  if (console.row == console.rows) {
    console.row = console.window_bottom;
  } else if (console.row < console.window_bottom) {
    ++console.row;
  }
  sync_hardware_cursor(runtime);
}

void sound_bell(Runtime& runtime) { direct_console_output(runtime, std::uint8_t{7}); }

}  // namespace vortanex
