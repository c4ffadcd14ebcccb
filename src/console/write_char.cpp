// Writing characters at the cursor. After the last column the cursor waits
// in the pending-wrap column (width + 1); the wrap to the next row is made
// only when a further character comes.
#include "console/text_console.h"
#include "runtime/process.h"

namespace vortanex {

void write_char(Process& process, std::uint8_t character) {
  begin_screen_operation(process);
  ConsoleState& console = process.console;
  if (console.column > console.width) advance_line(process);
  put_text_cell(process, console.row, console.column, character, current_text_attribute(process));
  ++console.column;
  sync_hardware_cursor(process);
  const char byte = static_cast<char>(character);
  copy_console_output(process, std::string_view(&byte, 1));
}

}  // namespace vortanex
