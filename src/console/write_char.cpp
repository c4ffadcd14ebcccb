// Writing characters at the cursor. After the last column the cursor waits
// in the pending-wrap column (width + 1); the wrap to the next row is made
// only when a further character comes.
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {

void write_char(Runtime& runtime, std::uint8_t character) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  if (console.column > console.width) advance_line(runtime);
  put_text_cell(runtime, console.row, console.column, character, current_text_attribute(runtime));
  ++console.column;
  sync_hardware_cursor(runtime);
  const char byte = static_cast<char>(character);
  copy_console_output(runtime, std::string_view(&byte, 1));
}

}  // namespace vortanex
