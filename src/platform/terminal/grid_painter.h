#pragma once
// Turns what the terminal shows into what it should show with as few
// bytes as it can: only cells that differ are sent, a colour only when it
// changes, the cursor only when it moved or changed its shape.
#include <string>

#include "platform/terminal/terminal_grid.h"

namespace vortanex {

class GridPainter {
 public:
  // Appends the escapes that make the terminal show `wanted`.
  void paint(const TerminalGrid& wanted, std::string& out);
  // The terminal's content is unknown (a resize, an image drawn over it):
  // the next paint sends every cell.
  void forget() { valid_ = false; }
  // Something else moved the cursor (an image was drawn).
  void cursor_moved() { cursor_known_ = false; }
  const TerminalGrid& shown() const { return shown_; }

 private:
  TerminalGrid shown_;
  bool valid_ = false;
  bool cursor_known_ = false;
};

}  // namespace vortanex
