#pragma once
// What the terminal should show, cell by cell: the form in which every
// screen (text, half-block picture, notices) is composed before it is
// compared with what the terminal already shows.
#include <cstdint>
#include <vector>

namespace vortanex {

// A terminal colour: an index 0..15 of the terminal's palette, the
// terminal's default, or a true colour.
struct TerminalColour {
  static constexpr std::uint32_t DEFAULT = 0xFFFF'FFFF;
  static constexpr std::uint32_t TRUE_COLOUR = 0x0100'0000;  // | 0xRRGGBB
  std::uint32_t value = DEFAULT;

  static constexpr TerminalColour index(int i) { return {static_cast<std::uint32_t>(i)}; }
  static constexpr TerminalColour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {TRUE_COLOUR | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b};
  }
  friend constexpr bool operator==(TerminalColour, TerminalColour) = default;
};

struct TerminalCell {
  char32_t character = U' ';
  TerminalColour foreground{};
  TerminalColour background{};
  bool blink = false;
  bool reverse = false;
  // Covered by an image: the painter leaves it alone.
  bool image = false;
  friend constexpr bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

enum class TerminalCursorShape : std::uint8_t { underline, block, hidden };

struct TerminalCursor {
  int row = 0;  // 0-based terminal cell
  int column = 0;
  TerminalCursorShape shape = TerminalCursorShape::hidden;
  friend constexpr bool operator==(const TerminalCursor&, const TerminalCursor&) = default;
};

struct TerminalGrid {
  int columns = 0;
  int rows = 0;
  std::vector<TerminalCell> cells;
  TerminalCursor cursor;

  TerminalGrid() = default;
  TerminalGrid(int c, int r) : columns(c), rows(r), cells(static_cast<std::size_t>(c * r)) {}
  TerminalCell& at(int row, int column) { return cells[static_cast<std::size_t>(row * columns + column)]; }
  const TerminalCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
  // Writes text from (row, column) on, clipped at the right edge.
  void put_text(int row, int column, const char* text, TerminalCell pen = {});
};

}  // namespace vortanex
