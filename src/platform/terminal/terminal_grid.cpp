/*
 * Puts a string into one row of cells, one byte per cell.
 */
#include "platform/terminal/terminal_grid.h"

namespace vortanex {

void TerminalGrid::put_text(int row, int column, const char* text, TerminalCell pen) {
  if (row < 0 || row >= rows) return;
  for (; *text != '\0' && column < columns; ++text, ++column) {
    // From column -2, "abc" leaves only its 'c', at column 0.
    if (column < 0) continue;
    pen.character = static_cast<unsigned char>(*text);
    at(row, column) = pen;
  }
}

}  // namespace vortanex
