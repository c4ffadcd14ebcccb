#pragma once
// Where a reply stands on the text screen and how much of it is shown.
// Index i of the reply is shown i cells after the origin, wrapping at the
// right margin; the origin moves up when the window scrolls.
#include <cstddef>

#include "console/line_input/reply_line.h"

namespace vortanex {

struct Runtime;

class ReplyDisplay {
 public:
  // The reply starts where the cursor stands; from the pending-wrap
  // position it starts at column 1 of the next row.
  explicit ReplyDisplay(Runtime& runtime);

  // Brings the screen from `before` to the reply as it is now: characters
  // from the first difference on are written again, positions no longer
  // covered are blanked, and the cursor goes to the cursor index.
  void show(const Text& before, const ReplyLine& reply);
  // Writes text[from..] again (the copy that leaves the screen on accept).
  void rewrite_from(const Text& text, std::size_t from);
  // The console's cursor to the cell of a reply index; just past the end of
  // a reply that fills its last row, the pending-wrap column of that row.
  void place_cursor(std::size_t index);

 private:
  struct Position {
    int row;
    int column;
  };
  Position position_of(std::size_t index) const;
  std::size_t first_visible_index() const;
  void write_run(const Text& text, std::size_t from, std::size_t to, std::size_t blank_to);

  Runtime& runtime_;
  int origin_row_;
  int origin_column_;
  std::size_t shown_ = 0;
};

}  // namespace vortanex
