/*
 * Turns rows of screen cells into strings, taking only the character from each cell.
 */
#include "support/screen_text.h"

namespace vortanex::testing {

std::string row_characters(const ScreenMemory& screen, int r) {
  std::string out;
  // Row 1 for the caller is row 0 for cell().
  for (int c = 0; c < screen.columns; ++c) out.push_back(static_cast<char>(screen.cell(r - 1, c).character));
  return out;
}

std::string text_row(const ScreenMemory& screen, int r) {
  std::string out = row_characters(screen, r);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace vortanex::testing
