// What a terminal shows after the presenter's frames: the bytes go through
// an emulated terminal (libvterm) and its cells, colours and cursor are
// compared with screen memory.
#include "platform/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/screen_modes.h"
#include "platform/glyph_table.h"
#include "support/vterm_screen.h"

namespace vortanex {
namespace {

using testing::VTermScreenModel;

// Terminal palette indices of the PC colours used here.
constexpr int TERMINAL_BLACK = 0;
// The PC has blue in bit 0 and red in bit 2, the terminal the other way round. So PC colour 1 is
// index 4 and PC 14 (8+4+2) is index 11 (8+2+1), while 7 and 15 stay the same.
constexpr int TERMINAL_BLUE = 4;
constexpr int TERMINAL_LIGHT_GREY = 7;
constexpr int TERMINAL_YELLOW = 11;
constexpr int TERMINAL_WHITE = 15;

// Tests write to screen memory, let a renderer turn it into bytes and feed these to an emulated
// terminal. The renderer remembers what it has sent, so the frames of one renderer must go to the
// same terminal, in order and without gaps.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::make_unique<ScreenMemory>();
    screen_->palette = DEFAULT_PALETTE;
    // White on black. Cells a test leaves alone keep this attribute, which is why the tests expect
    // white text colour beside their own text.
    fill_text(0x0F);
  }

  // Does not call touch(), unlike the drawing helpers: it runs in SetUp, before any frame has been
  // made.
  void fill_text(std::uint8_t attribute) {
    for (TextCell& c : screen_->cells) c = TextCell{' ', attribute};
  }
  // Takes code page 437 bytes, one per cell, and does not wrap: the text must fit between the
  // column and the end of the row. The touch() at the end announces the change; a test that alters
  // the screen directly between two frames has to call it itself.
  void put(int row, int column, std::string_view text, std::uint8_t attribute) {
    for (char ch : text) screen_->cell(row, column++) = TextCell{static_cast<std::uint8_t>(ch), attribute};
    screen_->touch();
  }
  // Draws text as the console draws it on the graphics screen: the glyph's
  // pixels, and the byte in the cell.
  void draw_glyphs(int row, int column, std::string_view text, std::uint8_t colour) {
    for (char ch : text) {
      draw_pattern(row, column, static_cast<std::uint8_t>(ch), colour);
      // This byte is what makes the glyph text. Without it the same pixels count as picture, which
      // is the whole difference from draw_pattern.
      screen_->cell(row, column) = TextCell{static_cast<std::uint8_t>(ch), colour};
      ++column;
    }
    screen_->touch();
  }
  // The picture alone with a glyph's pixels in a cell (as an orbit may
  // happen to draw them): no text.
  void draw_pattern(int row, int column, std::uint8_t character, std::uint8_t colour) {
    const Glyph& g = glyph_table()[character];
    for (int y = 0; y < GLYPH_HEIGHT; ++y) {
      for (int x = 0; x < GLYPH_WIDTH; ++x) {
        // The top bit is the leftmost pixel: x = 0 tests 0x80, x = 7 tests 0x01.
        const bool on = (g[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
        // Pixels outside the glyph are set to 0, so the whole cell is overwritten. Row 24, column
        // 1 covers x 8 to 15 and y 384 to 399.
        screen_->pixel(column * 8 + x, row * 16 + y) = on ? colour : 0;
      }
    }
    screen_->touch();
  }
  void enter_graphics() {
    screen_->mode = 12;
    // 30 rows of 16 pixels fill the height of 480. The cells are not cleared here; they still hold
    // the spaces from SetUp, so the graphics screen starts without text.
    screen_->rows = 30;
    screen_->pixels.fill(0);
    screen_->cursor_visible = false;
    screen_->touch();
  }

  // Leaves true colour at its default, so the tests can compare palette indices; the true colour
  // test builds its settings itself.
  TerminalRenderer make_renderer(int columns = 80, int rows = 25, PictureMethod method = PictureMethod::symbols) {
    ComposeSettings settings;
    settings.geometry.columns = columns;
    settings.geometry.rows = rows;
    settings.method = method;
    return TerminalRenderer(settings);
  }

  std::unique_ptr<ScreenMemory> screen_;
};

TEST_F(RendererTest, BlinkingBlueTitleRow) {
  // 0x81 is bit 7 for blinking, background 0 and foreground 1, blue. The title has 25 characters,
  // so columns 0 to 24 carry it and column 25 is the first of the plain rest.
  put(0, 0, "The Z Axis is Disabled!!!", 0x81);
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.row_text(0), "The Z Axis is Disabled!!!");
  for (int c = 0; c < 25; ++c) {
    const testing::CellView cell = term.cell(0, c);
    EXPECT_EQ(cell.foreground, TERMINAL_BLUE) << c;
    EXPECT_EQ(cell.background, TERMINAL_BLACK) << c;
    EXPECT_TRUE(cell.blink) << c;
  }
  // The rest of the row is white on black and steady.
  const testing::CellView after = term.cell(0, 25);
  EXPECT_EQ(after.foreground, TERMINAL_WHITE);
  EXPECT_EQ(after.background, TERMINAL_BLACK);
  EXPECT_FALSE(after.blink);
}

struct CursorCase {
  const char* name;
  bool visible;
  CursorShape shape;
  bool expect_visible;
  // Not compared in the hidden case, so the 0 there is only a filler.
  int expect_vterm_shape;  // 1 block, 2 underline
};

// RendererTest is no parameterised fixture, so the parameter comes in through the second base
// class.
class CursorShapes : public RendererTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorShapes, ReplyCursorShowsItsMode) {
  const CursorCase& c = GetParam();
  put(3, 0, "TIME STEP IN EARTH YEARS ? 0.01", 0x0F);
  screen_->cursor_row = 3;
  // The reply "0.01" starts in column 27, so this is its second 0, inside the text. A cursor
  // simply left behind the last character drawn would stand elsewhere and fail the test.
  screen_->cursor_column = 29;
  screen_->cursor_visible = c.visible;
  screen_->cursor_shape = c.shape;
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.cursor_visible(), c.expect_visible);
  if (c.expect_visible) {
    EXPECT_EQ(term.cursor_shape(), c.expect_vterm_shape);
    EXPECT_EQ(term.cursor_row(), 3);
    EXPECT_EQ(term.cursor_column(), 29);
  }
}

// Insert mode's lower half is expected as a block, because terminals offer block, underline and
// bar but no half block.
INSTANTIATE_TEST_SUITE_P(Modes, CursorShapes,
                         ::testing::Values(CursorCase{"Overwrite", true, CursorShape::underline, true, 2},
                                           CursorCase{"Insert", true, CursorShape::lower_half, true, 1},
                                           CursorCase{"Hidden", false, CursorShape::underline, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// After the first frame only the cursor changes and no cell does, so a renderer that looked at
// cells alone would send nothing. Shape and position change in separate frames, to show that
// neither depends on the other.
TEST_F(RendererTest, CursorFollowsTheEditAndItsModeChange) {
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  put(5, 0, "? 12", 0x0F);
  screen_->cursor_visible = true;
  screen_->cursor_row = 5;
  screen_->cursor_column = 4;
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.cursor_shape(), 2);
  // Ins, then Home: the shape changes, then the position.
  screen_->cursor_shape = CursorShape::lower_half;
  screen_->touch();
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.cursor_shape(), 1);
  EXPECT_EQ(term.cursor_column(), 4);
  screen_->cursor_column = 2;
  screen_->touch();
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.cursor_column(), 2);
  EXPECT_EQ(term.cursor_row(), 5);
  EXPECT_TRUE(term.cursor_visible());
}

TEST_F(RendererTest, RedoFromStartRows) {
  put(2, 0, "LENGTH OF RUN IN EARTH YEARS ? 1x", 0x0F);
  put(4, 0, "Redo from start", 0x0F);
  put(5, 0, "LENGTH OF RUN IN EARTH YEARS ? ", 0x0F);
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.row_text(2), "LENGTH OF RUN IN EARTH YEARS ? 1x");
  EXPECT_EQ(term.row_text(3), "");
  EXPECT_EQ(term.row_text(4), "Redo from start");
  // The prompt was written with a space at its end; row_text gives the row without trailing
  // blanks.
  EXPECT_EQ(term.row_text(5), "LENGTH OF RUN IN EARTH YEARS ?");
}

TEST_F(RendererTest, KeyLabelRowWithReverseField) {
  // Keys 1..9 with empty fields, then 10 with its text in reverse video.
  for (int k = 0; k < 9; ++k) put(24, k * 8, std::string(1, static_cast<char>('1' + k)), 0x0F);
  put(24, 72, "10", 0x0F);
  // 0x70 is black on light grey. The five characters fill columns 74 to 78, so column 79 must be
  // black again: the reverse colour may not run on to the end of the row.
  put(24, 74, "QUIT,", 0x70);
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.row_text(24), "1       2       3       4       5       6       7       8       9       10QUIT,");
  const testing::CellView number = term.cell(24, 72);
  EXPECT_EQ(number.foreground, TERMINAL_WHITE);
  EXPECT_EQ(number.background, TERMINAL_BLACK);
  for (int c = 74; c < 79; ++c) {
    const testing::CellView field = term.cell(24, c);
    EXPECT_EQ(field.foreground, TERMINAL_BLACK) << c;
    EXPECT_EQ(field.background, TERMINAL_LIGHT_GREY) << c;
  }
  EXPECT_EQ(term.cell(24, 79).background, TERMINAL_BLACK);
}

TEST_F(RendererTest, CodePage437ReachesTheTerminalAsUnicode) {
  // Built from a list of characters because a string literal would end at the zero byte. All six
  // bytes count, and the A belongs in column 5.
  const std::string bytes{'\x01', '\xB3', '\xDB', '\x82', '\x00', 'A'};
  put(7, 0, bytes, 0x07);
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.cell(7, 0).text, U"\u263A");
  EXPECT_EQ(term.cell(7, 1).text, U"\u2502");
  EXPECT_EQ(term.cell(7, 2).text, U"\u2588");
  EXPECT_EQ(term.cell(7, 3).text, U"\u00E9");
  // A zero byte has to be sent as a space. Terminals ignore NUL, so sending it as it is would pull
  // the A one column to the left.
  EXPECT_EQ(term.cell(7, 4).text, U" ");
  EXPECT_EQ(term.cell(7, 5).text, U"A");
  EXPECT_EQ(term.cell(7, 0).foreground, TERMINAL_LIGHT_GREY);
}

TEST_F(RendererTest, LaterFramesSendOnlyWhatChanged) {
  put(0, 0, "The Z Axis is Disabled!!!", 0x81);
  put(3, 0, "TIME STEP IN EARTH YEARS ? ", 0x0F);
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  const std::string first = renderer.frame(*screen_);
  term.feed(first);
  // The prompt fills columns 0 to 26, so this changes exactly one cell.
  put(3, 27, "7", 0x0F);
  const std::string second = renderer.frame(*screen_);
  term.feed(second);
  // The two update brackets take 16 bytes of this, which leaves room for a cursor move, colours
  // and the digit, but not for the row again.
  EXPECT_LT(second.size(), 40u) << "one changed cell";
  EXPECT_EQ(term.row_text(3), "TIME STEP IN EARTH YEARS ? 7");
  EXPECT_EQ(term.row_text(0), "The Z Axis is Disabled!!!");
  EXPECT_TRUE(term.cell(0, 3).blink);
  // Nothing changed: nothing but the update brackets.
  const std::string third = renderer.frame(*screen_);
  EXPECT_EQ(third, "\x1b[?2026h\x1b[?2026l");
}

TEST_F(RendererTest, ResizeRedrawsEverything) {
  put(10, 0, "ENTER STAR COORDINATES X,Y? ", 0x0F);
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  // A terminal that lost its content (it was resized) gets all of it again.
  VTermScreenModel fresh(80, 25);
  // The size is the same as before, yet the call must make the renderer forget what it has sent.
  // Otherwise the next frame would hold only differences, and the fresh terminal would stay empty.
  renderer.resize(TerminalGeometry{80, 25, 0, 0});
  fresh.feed(renderer.frame(*screen_));
  EXPECT_EQ(fresh.row_text(10), "ENTER STAR COORDINATES X,Y?");
}

// The bottom line goes to the notice, so 20 lines show screen rows 0 to 18. Row 21 lies beyond
// that and may not turn up anywhere, not even moved upwards.
TEST_F(RendererTest, SmallTerminalShowsWhatFitsAndANotice) {
  put(0, 0, "The Z Axis is Disabled!!!", 0x81);
  put(21, 0, "row 22 is cut off", 0x0F);
  TerminalRenderer renderer = make_renderer(60, 20);
  VTermScreenModel term(60, 20);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.row_text(0), "The Z Axis is Disabled!!!");
  EXPECT_EQ(term.row_text(19), "Terminal 60x20 is too small: vortanex needs 80x25");
  for (int r = 0; r < 19; ++r) EXPECT_EQ(term.row_text(r).find("cut off"), std::string::npos) << r;
}

TEST_F(RendererTest, HalfBlockPictureKeepsASingleDot) {
  enter_graphics();
  // About eleven screen pixels become one picture pixel in each direction, so plain sampling could
  // miss a lone dot. The reduction has to keep it.
  screen_->pixel(320, 239) = 14;
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  // 22 picture rows of two pixels: 58 x 44 picture pixels for 640 x 480.
  int found = 0, found_row = -1, found_column = -1;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const testing::CellView cell = term.cell(r, c);
      // A half block shows one of its two pixels in the foreground colour and the other in the
      // background colour, so the dot may be in either.
      if (cell.foreground == TERMINAL_YELLOW || cell.background == TERMINAL_YELLOW) {
        ++found;
        found_row = r;
        found_column = c;
      }
    }
  }
  ASSERT_EQ(found, 1);
  // The same scaling in whole numbers: 320 * 58 / 640 is column 29. Below, 239 * 44 / 480 is
  // picture row 21, and two of these share a line, so it is the lower half of terminal row 10.
  EXPECT_EQ(found_column, 320 * 58 / 640);
  EXPECT_EQ(found_row, 239 * 44 / 480 / 2);
}

TEST_F(RendererTest, HalfBlocksInTrueColourUseThePalette) {
  enter_graphics();
  screen_->pixel(320, 239) = 14;
  ComposeSettings settings;
  settings.true_colour = true;
  TerminalRenderer renderer(settings);
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  int yellow = 0;
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      const testing::CellView cell = term.cell(r, c);
      // Colour 14 as the default palette has it. With palette indices the shade would be the
      // terminal's choice; here the exact value must arrive.
      if (cell.foreground_rgb == 0xFFFF55 || cell.background_rgb == 0xFFFF55) ++yellow;
    }
  }
  EXPECT_EQ(yellow, 1);
}

TEST_F(RendererTest, TextOnThePictureIsRepeatedAsTextLines) {
  enter_graphics();
  screen_->pixel(10, 390) = 3;  // a dot under the text row does not disturb it
  // Screen row 24 appears in terminal row 22, the first line below the 22 rows of the picture.
  draw_glyphs(24, 0, "DONE ", 15);
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.row_text(22), "DONE");
  // A report and the prompt below it, as after a failure in the run.
  draw_glyphs(1, 0, "Overflow in line 510 of module VORTANEX at address 0000:0001", 15);
  draw_glyphs(3, 0, "Hit any key to return to system", 15);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.row_text(22), "Overflow in line 510 of module VORTANEX at address 0000:0001");
  EXPECT_EQ(term.row_text(23), "Hit any key to return to system");
  EXPECT_EQ(term.row_text(24), "DONE");
}

// An orbit's single-colour run of eight pixels looks like the glyph of a
// horizontal line: it is picture, not text. Only what the console wrote
// as text is shown as text.
TEST_F(RendererTest, PictureThatLooksLikeAGlyphIsNoText) {
  enter_graphics();
  // 0xC4 is the horizontal line of code page 437, U+2500 in Unicode. Only pixels are drawn, so the
  // cells in rows 27 and 28 still hold spaces.
  for (int c = 10; c < 20; ++c) draw_pattern(27, c, 0xC4, 12);
  draw_pattern(28, 40, 'A', 9);
  draw_glyphs(0, 0, "*Break*", 15);
  draw_glyphs(1, 0, "Hit any key to return to system", 15);
  TerminalRenderer renderer = make_renderer();
  VTermScreenModel term(80, 25);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.row_text(22), "*Break*");
  EXPECT_EQ(term.row_text(23), "Hit any key to return to system");
  EXPECT_EQ(term.row_text(24), "");
  for (int r = 0; r < 25; ++r) EXPECT_EQ(term.row_text(r).find("\u2500"), std::string::npos) << r;
  // Indexed by the row of the screen, not of the terminal: "*Break*" is entry 0 here but stands in
  // terminal row 22.
  EXPECT_EQ(renderer.shown_text()[27], "");
  EXPECT_EQ(renderer.shown_text()[0], "*Break*");
}

// On a terminal with a light background, a picture must not stand in a
// white frame: the margins beside and below the picture and the text rows
// are black, the text in its own colour.
TEST_F(RendererTest, MarginsAndTextRowsOfThePictureAreBlack) {
  enter_graphics();
  draw_glyphs(2, 0, "DONE ", 14);
  // Reduced (half blocks; a sixel image that does not fit), the text is
  // repeated as text rows; pixel for pixel the image carries it alone.
  struct Case {
    PictureMethod method;
    int columns, rows;
    bool text_rows;
  };
  for (const Case& c : {Case{PictureMethod::symbols, 100, 30, true}, Case{PictureMethod::sixel, 100, 25, true},
                        Case{PictureMethod::sixel, 100, 30, false}}) {
    TerminalRenderer renderer = make_renderer(c.columns, c.rows, c.method);
    VTermScreenModel term(c.columns, c.rows);
    term.feed(renderer.frame(*screen_));
    const int right = c.columns - 1;
    const int text_row = c.rows - PICTURE_TEXT_LINES;
    for (const auto& [row, column] : {std::pair{0, right}, std::pair{10, right - 9}, std::pair{text_row - 1, right - 1},
                                      std::pair{text_row, 5}, std::pair{c.rows - 1, right}}) {
      EXPECT_EQ(term.cell(row, column).background, TERMINAL_BLACK) << row << "," << column;
    }
    EXPECT_EQ(term.row_text(text_row), c.text_rows ? "DONE" : "") << c.rows << " rows";
    if (c.text_rows) {
      EXPECT_EQ(term.cell(text_row, 0).foreground, TERMINAL_YELLOW);
    }
  }
}

// The text screen on a terminal larger than 80 x 25 stands on black too,
// as the picture does: no box of the terminal's own background around it.
TEST_F(RendererTest, TextModeMarginsAreBlack) {
  fill_text(0x1F);  // white on blue
  put(0, 0, "The Z Axis is Disabled!!!", 0x1F);
  TerminalRenderer renderer = make_renderer(120, 40);
  VTermScreenModel term(120, 40);
  term.feed(renderer.frame(*screen_));
  EXPECT_EQ(term.cell(0, 0).background, TERMINAL_BLUE);
  EXPECT_EQ(term.cell(24, 79).background, TERMINAL_BLUE);
  for (const auto& [row, column] : {std::pair{0, 80}, std::pair{0, 119}, std::pair{24, 100}, std::pair{25, 0},
                                    std::pair{39, 119}}) {
    EXPECT_EQ(term.cell(row, column).background, TERMINAL_BLACK) << row << "," << column;
  }
}

TEST_F(RendererTest, ImageMethodsLeaveThePictureCellsToTheImage) {
  enter_graphics();
  screen_->pixel(0, 0) = 15;
  for (PictureMethod method : {PictureMethod::sixel, PictureMethod::kitty}) {
    TerminalRenderer renderer = make_renderer(80, 25, method);
    const std::string frame = renderer.frame(*screen_);
    // A sixel image starts with ESC P, a kitty graphics command with ESC _G. The image data is not
    // decoded; the test only asks whether a frame carries one.
    const std::string start = method == PictureMethod::sixel ? "\x1bP" : "\x1b_G";
    EXPECT_NE(frame.find(start), std::string::npos);
    // The same picture again is not sent again.
    EXPECT_EQ(renderer.frame(*screen_).find(start), std::string::npos);
    screen_->pixel(1, 0) = 15;
    screen_->touch();
    EXPECT_NE(renderer.frame(*screen_).find(start), std::string::npos);
  }
}

TEST_F(RendererTest, BackToTextModeRemovesTheKittyImage) {
  enter_graphics();
  TerminalRenderer renderer = make_renderer(80, 25, PictureMethod::kitty);
  (void)renderer.frame(*screen_);
  screen_->mode = 0;
  screen_->rows = 25;
  screen_->touch();
  // A kitty image lies in a layer of its own, and text written over its cells does not remove it.
  // The first text frame after the picture must therefore delete it with a=d.
  EXPECT_NE(renderer.frame(*screen_).find("\x1b_Ga=d"), std::string::npos);
}

}  // namespace
}  // namespace vortanex
