// print_text: a text that does not fit into the rest of the row starts on a
// new row; a text longer than the width continues onto the following rows.
// Each piece that fits into a row is written into the cells in one step and
// copied out in one write.
#include "console/text_console.h"
#include "runtime/process.h"

namespace vortanex {
namespace {

bool needs_fresh_row(const ConsoleState& console, std::string_view text) {
  if (text.empty() || console.column == 1) return false;
  const int columns_left = console.width - (console.column - 1);
  return static_cast<long long>(text.size()) > columns_left;
}

}  // namespace

void print_text(Process& process, std::string_view text, bool line_end) {
  begin_screen_operation(process);
  ConsoleState& console = process.console;
  if (needs_fresh_row(console, text)) write_line_end(process);
  while (!text.empty()) {
    if (console.column > console.width) advance_line(process);
    const auto room = static_cast<std::size_t>(console.width - console.column + 1);
    const std::string_view piece = text.substr(0, room);
    const TextAttribute attribute = current_text_attribute(process);
    for (const char c : piece) {
      put_text_cell(process, console.row, console.column, static_cast<std::uint8_t>(c), attribute);
      ++console.column;
    }
    sync_hardware_cursor(process);
    copy_console_output(process, piece);
    text.remove_prefix(piece.size());
  }
  if (line_end) write_line_end(process);
}

}  // namespace vortanex
