#include "console/line_input/reply_display.h"

#include <algorithm>
#include <string>

#include "console/text_cells.h"
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {

ReplyDisplay::ReplyDisplay(Runtime& runtime) : runtime_(runtime) {
  ConsoleState& console = runtime.console;
  if (console.column > console.width) {
    advance_line(runtime);
    sync_hardware_cursor(runtime);
  }
  origin_row_ = console.row;
  origin_column_ = console.column;
}

ReplyDisplay::Position ReplyDisplay::position_of(std::size_t index) const {
  const int width = runtime_.console.width;
  const int offset = origin_column_ - 1 + static_cast<int>(index);
  return Position{origin_row_ + offset / width, offset % width + 1};
}

// Indices on rows that scrolled out above the window are not shown any more.
std::size_t ReplyDisplay::first_visible_index() const {
  const ConsoleState& console = runtime_.console;
  if (origin_row_ >= console.window_top) return 0;
  return static_cast<std::size_t>((console.window_top - origin_row_) * console.width - (origin_column_ - 1));
}

void ReplyDisplay::place_cursor(std::size_t index) {
  ConsoleState& console = runtime_.console;
  Position at = position_of(std::max(index, first_visible_index()));
  // Just past a reply that ends in the last column, the cursor waits in the
  // pending-wrap column of that row, as after writing into the last column:
  // the next character wraps, and a line end advances one row. This holds on
  // any row, also on the window's bottom row, where the next row is not
  // there yet.
  if (at.column == 1 && index > 0 && index >= shown_) at = Position{at.row - 1, console.width + 1};
  console.row = at.row;
  console.column = at.column;
  sync_hardware_cursor(runtime_);
}

// Writes text[from..to) and blanks up to blank_to, keeping the origin in
// step with any scrolling that the writing causes.
void ReplyDisplay::write_run(const Text& text, std::size_t from, std::size_t to, std::size_t blank_to) {
  from = std::max(from, first_visible_index());
  if (from >= std::max(to, blank_to)) return;
  place_cursor(from);
  const int width = runtime_.console.width;
  const std::size_t end = std::max(to, blank_to);
  std::string run = to > from ? text.substr(from, to - from) : std::string();
  run.append(end - from - run.size(), ' ');
  // As write_char would write them one by one, copied out a row at a time.
  write_text(runtime_, run);
  origin_row_ = runtime_.console.row - (origin_column_ - 1 + static_cast<int>(end - 1)) / width;
}

void ReplyDisplay::show(const Text& before, const ReplyLine& reply) {
  const Text& now = reply.text;
  const auto first =
      static_cast<std::size_t>(std::mismatch(now.begin(), now.end(), before.begin(), before.end()).first - now.begin());
  write_run(now, first, now.size(), shown_);
  shown_ = now.size();
  place_cursor(reply.cursor);
}

void ReplyDisplay::rewrite_from(const Text& text, std::size_t from) { write_run(text, from, text.size(), 0); }

}  // namespace vortanex
