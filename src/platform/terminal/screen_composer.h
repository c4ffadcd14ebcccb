#pragma once
// Lays screen memory out on a terminal of a given size: the text screen
// cell for cell; the graphics screen as a picture (an image, or half-block
// symbols) on black with the text written on it repeated as text lines
// beneath; a notice when the terminal is too small.
#include <string>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/symbol_set.h"
#include "platform/terminal/terminal_grid.h"

namespace vortanex {

enum class PictureMethod : std::uint8_t { symbols, sixel, kitty };

struct TerminalGeometry {
  int columns = 80;
  int rows = 25;
  // The pixel size of one cell, 0 when the terminal does not say.
  int cell_width = 0;
  int cell_height = 0;
};

struct ComposeSettings {
  TerminalGeometry geometry;
  PictureMethod method = PictureMethod::symbols;
  SymbolSet symbols = SymbolSet::blocks;  // for PictureMethod::symbols
  bool true_colour = false;  // symbols in the palette's own colours
};

// Where an image goes: a block of whole terminal cells from the top left,
// and in its top-left corner the picture, as large as fits (at most pixel
// for pixel); the rest of the block is black.
struct PicturePlacement {
  int columns = 0;
  int rows = 0;
  int cell_width = 0;  // pixels
  int cell_height = 0;
  int picture_width = 0;
  int picture_height = 0;
  int block_width() const { return columns * cell_width; }
  int block_height() const { return rows * cell_height; }
};

// The rows at the bottom that repeat the text on the picture.
inline constexpr int PICTURE_TEXT_LINES = 3;

// The character a terminal shows for a code page 437 byte (control bytes
// as their glyphs, NUL as a blank).
char32_t shown_character(std::uint8_t byte);

// The terminal palette index that shows a PC colour 0..15.
int terminal_colour_index(int pc_colour);

// Where the picture goes for an image method.
PicturePlacement place_picture(const TerminalGeometry& geometry);

// Composes the whole terminal screen, on black wherever the PC's screen
// leaves room. In graphics mode the text rows repeat the rows of the text
// grid that hold text (unless an image shows the picture pixel for pixel,
// its text as legible as on the PC), and with an image method the
// picture's cells are marked as image cells.
TerminalGrid compose_screen(const ScreenMemory& screen, const ComposeSettings& settings);

// The text of the small-terminal notice, or empty when the terminal is big
// enough.
std::string size_notice(const TerminalGeometry& geometry);

}  // namespace vortanex
