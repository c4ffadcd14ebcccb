#pragma once
// The 640 x 480 picture as symbol characters: reduced to the dots of a
// block of cells (the largest 4:3 block that fits, cells taken as twice
// as high as wide), each cell one pattern of dots in a foreground colour
// on a background colour.
#include <cstdint>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/symbol_set.h"

namespace vortanex {

struct SymbolCell {
  // Bit i: dot i of the cell, counted row by row, shows the foreground.
  std::uint8_t pattern = 0;
  std::uint8_t foreground = 0;  // PC colour numbers
  std::uint8_t background = 0;
};

struct SymbolPicture {
  SymbolSet set = SymbolSet::blocks;
  int columns = 0;  // cells
  int rows = 0;
  std::vector<SymbolCell> cells;  // row by row

  int dot_columns() const { return columns * symbol_shape(set).columns; }
  int dot_rows() const { return rows * symbol_shape(set).rows; }
  // The colour a dot shows.
  std::uint8_t dot(int x, int y) const;
};

// The picture in at most `columns` x `rows` cells.
SymbolPicture make_symbol_picture(const ScreenMemory& screen, SymbolSet set, int columns, int rows);

// The character that shows `pattern` of `set` (a blank for no dot).
char32_t symbol_character(SymbolSet set, std::uint8_t pattern);

// What the picture keeps of the screen's lit (not black) pixels: how many
// fall on a lit dot, how many on a dot of their own colour, and how many
// pixels the lit dots cover (the lit area as drawn, against `lit_pixels`).
struct LitCoverage {
  long lit_pixels = 0;
  long shown_lit = 0;
  long own_colour = 0;
  long lit_area = 0;
};
LitCoverage lit_coverage(const ScreenMemory& screen, const SymbolPicture& picture);

}  // namespace vortanex
