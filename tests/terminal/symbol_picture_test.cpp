// The picture as symbols: the characters of each set, where a dot lands,
// that lit dots stay lit, and the picture seen through an emulated
// terminal.
#include "platform/terminal/symbol_picture.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/terminal/terminal_renderer.h"
#include "support/vterm_screen.h"

namespace vortanex {
namespace {

struct CharacterCase {
  SymbolSet set;
  std::uint8_t pattern;
  char32_t character;  // from the Unicode charts
};

TEST(SymbolCharacter, EachSetsPatternsAreItsCharacters) {
  const CharacterCase cases[] = {
      {SymbolSet::blocks, 0, U' '},
      {SymbolSet::blocks, 1, U'\u2580'},  // upper half block
      {SymbolSet::quadrants, 0b0001, U'\u2598'},  // quadrant upper left
      {SymbolSet::quadrants, 0b1000, U'\u2597'},  // quadrant lower right
      {SymbolSet::quadrants, 0b0110, U'\u259E'},  // upper right and lower left
      {SymbolSet::quadrants, 0b1110, U'\u259F'},  // all but the upper left
      {SymbolSet::sextants, 0b000001, U'\U0001FB00'},  // sextant-1
      {SymbolSet::sextants, 0b010100, U'\U0001FB13'},  // sextant-35
      {SymbolSet::sextants, 0b010101, U'\u258C'},  // sextant-135 is the left half block
      {SymbolSet::sextants, 0b010110, U'\U0001FB14'},  // sextant-235
      {SymbolSet::sextants, 0b101010, U'\u2590'},  // sextant-246 is the right half block
      {SymbolSet::sextants, 0b111110, U'\U0001FB3B'},  // sextant-23456
      {SymbolSet::braille, 0b00000001, U'\u2801'},  // dot 1
      {SymbolSet::braille, 0b00000010, U'\u2808'},  // dot 4 (top right)
      {SymbolSet::braille, 0b00000100, U'\u2802'},  // dot 2
      {SymbolSet::braille, 0b01000000, U'\u2840'},  // dot 7 (bottom left)
      {SymbolSet::braille, 0b10000000, U'\u2880'},  // dot 8
      {SymbolSet::braille, 0xFF, U'\u28FF'},
  };
  for (const CharacterCase& c : cases) {
    EXPECT_EQ(symbol_character(c.set, c.pattern), c.character)
        << symbol_set_name(c.set) << " " << static_cast<int>(c.pattern);
  }
}

class SymbolPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<ScreenMemory>();
    screen_->mode = 12;
    screen_->rows = 30;
    screen_->palette = DEFAULT_PALETTE;
  }
  std::unique_ptr<ScreenMemory> screen_;
};

// 80 x 22 cells (an 80 x 25 terminal less the text rows): the 4:3 block
// is 58 x 22 cells, which hold the picture's dots.
TEST_F(SymbolPictureTest, AnEightyByTwentyTwoBlockHoldsEachSetsDots) {
  const struct {
    SymbolSet set;
    int dot_columns, dot_rows;
  } cases[] = {{SymbolSet::blocks, 58, 44}, {SymbolSet::quadrants, 116, 44}, {SymbolSet::sextants, 116, 66},
               {SymbolSet::braille, 116, 88}};
  for (const auto& c : cases) {
    const SymbolPicture picture = make_symbol_picture(*screen_, c.set, 80, 22);
    EXPECT_EQ(picture.columns, 58) << symbol_set_name(c.set);
    EXPECT_EQ(picture.rows, 22) << symbol_set_name(c.set);
    EXPECT_EQ(picture.dot_columns(), c.dot_columns) << symbol_set_name(c.set);
    EXPECT_EQ(picture.dot_rows(), c.dot_rows) << symbol_set_name(c.set);
  }
}

// Dots of two colours and black in one cell: neither goes dark.
TEST_F(SymbolPictureTest, LitDotsStayLitInEverySet) {
  for (const SymbolSetName& entry : SYMBOL_SET_NAMES) {
    screen_->pixels.fill(0);
    // Three single pixels a few dots apart, and two colours side by side.
    screen_->pixel(100, 100) = 14;
    screen_->pixel(400, 300) = 2;
    screen_->pixel(600, 50) = 12;
    screen_->pixel(601, 50) = 9;
    const SymbolPicture picture = make_symbol_picture(*screen_, entry.set, 80, 22);
    const LitCoverage coverage = lit_coverage(*screen_, picture);
    EXPECT_EQ(coverage.lit_pixels, 4) << entry.name;
    EXPECT_EQ(coverage.shown_lit, 4) << entry.name;
    // The two neighbours share a dot or a cell: one of them loses its colour.
    EXPECT_EQ(coverage.own_colour, 3) << entry.name;
    // Nothing else lights up.
    int lit = 0;
    for (int y = 0; y < picture.dot_rows(); ++y) {
      for (int x = 0; x < picture.dot_columns(); ++x) lit += picture.dot(x, y) != 0 ? 1 : 0;
    }
    EXPECT_LE(lit, 4) << entry.name;
    EXPECT_GE(lit, 3) << entry.name;
  }
}

// One yellow dot through an 80 x 25 terminal: one cell, at the dot's place,
// holding the set's character for it.
TEST_F(SymbolPictureTest, ASingleDotThroughTheTerminal) {
  screen_->pixel(320, 239) = 14;
  for (const SymbolSetName& entry : SYMBOL_SET_NAMES) {
    ComposeSettings settings;
    settings.symbols = entry.set;
    TerminalRenderer renderer(settings);
    testing::VTermScreenModel term(80, 25);
    term.feed(renderer.frame(*screen_));
    const SymbolPicture picture = make_symbol_picture(*screen_, entry.set, 80, 22);
    const SymbolShape shape = symbol_shape(entry.set);
    const int dot_x = 320 * picture.dot_columns() / 640, dot_y = 239 * picture.dot_rows() / 480;
    int found = 0;
    for (int r = 0; r < 25; ++r) {
      for (int c = 0; c < 80; ++c) {
        const testing::CellView cell = term.cell(r, c);
        if (cell.foreground != 11 && cell.background != 11) continue;
        ++found;
        EXPECT_EQ(r, dot_y / shape.rows) << entry.name;
        EXPECT_EQ(c, dot_x / shape.columns) << entry.name;
        // The dot in the foreground, or (a half block keeps the upper dot in
        // front) every other dot of the cell in it.
        const int bit = (dot_y % shape.rows) * shape.columns + dot_x % shape.columns;
        const unsigned every_dot = (1u << (shape.columns * shape.rows)) - 1;
        const unsigned front = cell.foreground == 11 ? 1u << bit : every_dot & ~(1u << bit);
        EXPECT_EQ(cell.text, std::u32string(1, symbol_character(entry.set, static_cast<std::uint8_t>(front))))
            << entry.name;
      }
    }
    EXPECT_EQ(found, 1) << entry.name;
  }
}

}  // namespace
}  // namespace vortanex
