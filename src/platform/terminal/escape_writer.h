#pragma once
// Small builders for the escape sequences the presenter sends.
#include <string>

#include "platform/terminal/terminal_grid.h"

namespace vortanex::escape {

void append_utf8(std::string& out, char32_t character);
void append_number(std::string& out, int value);
// Cursor to a 0-based cell.
void move_to(std::string& out, int row, int column);
// The whole graphic rendition of a cell, starting from the default.
void rendition(std::string& out, const TerminalCell& cell);
// The cursor's shape and visibility.
void cursor_shape(std::string& out, TerminalCursorShape shape);

}  // namespace vortanex::escape
