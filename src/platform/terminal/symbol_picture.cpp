#include "platform/terminal/symbol_picture.h"

#include <algorithm>
#include <array>

#include "platform/terminal/picture_reduction.h"

namespace vortanex {
namespace {

// Quadrants by pattern (bit 0 top left, 1 top right, 2 bottom left, 3
// bottom right).
constexpr std::array<char32_t, 16> QUADRANTS{
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

// Sextant patterns 1..62 are U+1FB00 on in order, but for the two halves,
// which are the block elements' left and right half.
char32_t sextant(std::uint8_t pattern) {
  constexpr std::uint8_t LEFT_HALF = 0b010101, RIGHT_HALF = 0b101010, FULL = 0b111111;
  if (pattern == 0) return U' ';
  if (pattern == LEFT_HALF) return U'\u258C';
  if (pattern == RIGHT_HALF) return U'\u2590';
  if (pattern == FULL) return U'\u2588';
  return static_cast<char32_t>(0x1FB00 + pattern - 1 - (pattern > LEFT_HALF ? 1 : 0) - (pattern > RIGHT_HALF ? 1 : 0));
}

// Braille numbers its dots down the left column (1, 2, 3), down the right
// (4, 5, 6), then the bottom row (7, 8).
char32_t braille(std::uint8_t pattern) {
  constexpr std::array<std::uint8_t, 8> DOT_BIT{0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};
  unsigned bits = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    if ((pattern >> i) & 1) bits |= DOT_BIT[i];
  }
  return bits == 0 ? U' ' : static_cast<char32_t>(0x2800 + bits);
}

// The two colours of a cell: black behind the dots when the cell has any
// black dot (the picture is dots on black), else its commonest colour; in
// front the commonest other colour, which every other dot then takes too,
// so that no lit dot goes dark. A half block keeps its two dots exactly.
SymbolCell cell_of(SymbolSet set, const std::uint8_t* dots, int count) {
  SymbolCell cell;
  if (set == SymbolSet::blocks) {
    cell.foreground = dots[0];
    cell.background = dots[1];
    cell.pattern = dots[0] == dots[1] ? 0 : 1;
    return cell;
  }
  std::array<int, 16> seen{};
  for (int i = 0; i < count; ++i) ++seen[dots[i] & 15];
  std::size_t back = 0;
  if (seen[0] == 0) back = static_cast<std::size_t>(std::max_element(seen.begin(), seen.end()) - seen.begin());
  std::size_t front = back;
  for (std::size_t c = 0; c < 16; ++c) {
    if (c != back && seen[c] > 0 && (front == back || seen[c] > seen[front])) front = c;
  }
  cell.background = static_cast<std::uint8_t>(back);
  cell.foreground = static_cast<std::uint8_t>(front);
  for (int i = 0; i < count; ++i) {
    if ((dots[i] & 15) != back) cell.pattern = static_cast<std::uint8_t>(cell.pattern | (1u << i));
  }
  return cell;
}

}  // namespace

std::uint8_t SymbolPicture::dot(int x, int y) const {
  const SymbolShape shape = symbol_shape(set);
  const SymbolCell& cell = cells[static_cast<std::size_t>((y / shape.rows) * columns + x / shape.columns)];
  const int bit = (y % shape.rows) * shape.columns + x % shape.columns;
  return ((cell.pattern >> bit) & 1) ? cell.foreground : cell.background;
}

SymbolPicture make_symbol_picture(const ScreenMemory& screen, SymbolSet set, int columns, int rows) {
  SymbolPicture picture;
  picture.set = set;
  // A cell is about twice as high as wide: 4:3 is 8 cells across for 3 down.
  if (columns * 3 > rows * 8) {
    columns = rows * 8 / 3;
  } else {
    rows = columns * 3 / 8;
  }
  const SymbolShape shape = symbol_shape(set);
  columns = std::min(columns, PIXEL_WIDTH / shape.columns);
  rows = std::min(rows, PIXEL_HEIGHT / shape.rows);
  if (columns <= 0 || rows <= 0) return picture;
  picture.columns = columns;
  picture.rows = rows;
  const int width = picture.dot_columns();
  const std::vector<std::uint8_t> reduced = reduce_picture(screen, width, picture.dot_rows());
  picture.cells.resize(static_cast<std::size_t>(columns * rows));
  std::array<std::uint8_t, 8> dots{};
  const int count = shape.columns * shape.rows;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      for (int i = 0; i < count; ++i) {
        const int x = c * shape.columns + i % shape.columns;
        const int y = r * shape.rows + i / shape.columns;
        dots[static_cast<std::size_t>(i)] = reduced[static_cast<std::size_t>(y * width + x)];
      }
      picture.cells[static_cast<std::size_t>(r * columns + c)] = cell_of(set, dots.data(), count);
    }
  }
  return picture;
}

char32_t symbol_character(SymbolSet set, std::uint8_t pattern) {
  switch (set) {
    case SymbolSet::blocks: return pattern == 0 ? U' ' : pattern == 1 ? U'\u2580' : pattern == 2 ? U'\u2584' : U'\u2588';
    case SymbolSet::quadrants: return QUADRANTS[pattern & 15];
    case SymbolSet::sextants: return sextant(pattern & 63);
    case SymbolSet::braille: return braille(pattern);
  }
  return U' ';
}

LitCoverage lit_coverage(const ScreenMemory& screen, const SymbolPicture& picture) {
  LitCoverage coverage;
  if (picture.columns == 0) return coverage;
  // The dot that covers each pixel column and row, as the reduction made them.
  std::vector<int> dot_x(PIXEL_WIDTH), dot_y(PIXEL_HEIGHT);
  for (int x = 0; x < picture.dot_columns(); ++x) {
    for (int px = x * PIXEL_WIDTH / picture.dot_columns(); px < (x + 1) * PIXEL_WIDTH / picture.dot_columns(); ++px) {
      dot_x[static_cast<std::size_t>(px)] = x;
    }
  }
  for (int y = 0; y < picture.dot_rows(); ++y) {
    for (int py = y * PIXEL_HEIGHT / picture.dot_rows(); py < (y + 1) * PIXEL_HEIGHT / picture.dot_rows(); ++py) {
      dot_y[static_cast<std::size_t>(py)] = y;
    }
  }
  for (int y = 0; y < PIXEL_HEIGHT; ++y) {
    for (int x = 0; x < PIXEL_WIDTH; ++x) {
      const std::uint8_t shown = picture.dot(dot_x[static_cast<std::size_t>(x)], dot_y[static_cast<std::size_t>(y)]);
      if (shown != 0) ++coverage.lit_area;
      const std::uint8_t colour = screen.pixel(x, y);
      if (colour == 0) continue;
      ++coverage.lit_pixels;
      if (shown != 0) ++coverage.shown_lit;
      if (shown == colour) ++coverage.own_colour;
    }
  }
  return coverage;
}

}  // namespace vortanex
