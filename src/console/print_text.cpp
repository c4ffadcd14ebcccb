// print_text: a text that does not fit into the rest of the row starts on a
// new row; a text longer than the width continues onto the following rows.
// Each piece that fits into a row is written into the cells in one step and
// copied out in one write.
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

bool needs_fresh_row(const ConsoleState& console, std::string_view text) {
  if (text.empty() || console.column == 1) return false;
  const int columns_left = console.width - (console.column - 1);
  return static_cast<long long>(text.size()) > columns_left;
}

}  // namespace

void print_text(Runtime& runtime, std::string_view text, bool line_end) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  if (needs_fresh_row(console, text)) write_line_end(runtime);
  while (!text.empty()) {
    if (console.column > console.width) advance_line(runtime);
    const auto room = static_cast<std::size_t>(console.width - console.column + 1);
    const std::string_view piece = text.substr(0, room);
    const TextAttribute attribute = current_text_attribute(runtime);
    for (const char c : piece) {
      put_text_cell(runtime, console.row, console.column, static_cast<std::uint8_t>(c), attribute);
      ++console.column;
    }
    sync_hardware_cursor(runtime);
    copy_console_output(runtime, piece);
    text.remove_prefix(piece.size());
  }
  if (line_end) write_line_end(runtime);
}

}  // namespace vortanex
