/*
 * Paints screen memories into 640 x 480 images and compares the pixels with colours and glyphs
 * worked out separately from the painter. The helpers build a blank text screen, write strings
 * into its cells, paint it for a given blink phase and check a row cell by cell. The tests cover
 * blinking, reverse video, the black bars, the cursor and graphics mode. The last two ask which
 * screens need repainting for a blink and when the phase changes.
 */
#include "platform/window/frame_painter.h"

#include <gtest/gtest.h>

#include <string_view>

#include "support/picture_expectations.h"

namespace vortanex {
namespace {

using testing::cell_difference;
using testing::pc_colour;

// Fills the cells with spaces, so only the background half of the attribute shows. The low four
// bits are the foreground and the next three the background: 0x0F is white on black, 0x70 black on
// light grey.
ScreenMemory text_screen(std::uint8_t attribute = 0x0F) {
  ScreenMemory screen;
  for (TextCell& cell : screen.cells) cell = TextCell{' ', attribute};
  return screen;
}

// Writes one cell per byte, moving right from `column`. It does not wrap to the next row, so the
// caller picks a column from which the text fits in 80 cells.
void put(ScreenMemory& screen, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (char c : text) screen.cell(row, column++) = TextCell{static_cast<std::uint8_t>(c), attribute};
}

FrameImage painted(const ScreenMemory& screen, BlinkPhase phase = {}) {
  FrameImage image;
  paint_frame(screen, phase, image);
  return image;
}

// Gives the first difference in a row, or "" when the 80 cells match. Bit 7 of the attribute means
// blinking and so is masked out of the background: 0xCE is colour 14 on colour 4, blinking. In the
// invisible phase such a cell must look like a space in the same colours, which is how the test
// sees that the background stays.
std::string row_difference(const FrameImage& image, const ScreenMemory& screen, int row, bool blink_visible) {
  const auto at = [&](int x, int y) { return image.at(x, y); };
  for (int column = 0; column < 80; ++column) {
    const TextCell cell = screen.cell(row, column);
    const bool hidden = (cell.attribute & 0x80) != 0 && !blink_visible;
    const std::string d = cell_difference(at, row, column, hidden ? ' ' : cell.character,
                                          pc_colour(cell.attribute & 0x0F), pc_colour((cell.attribute >> 4) & 7));
    if (!d.empty()) return d;
  }
  return "";
}

constexpr std::string_view Z_AXIS = "The Z Axis is Disabled!!!";

TEST(FramePainter, BlinkingCharactersAlternateButTheirBackgroundStays) {
  ScreenMemory screen = text_screen();
  put(screen, 0, 0, Z_AXIS, 0x81);      // blinking blue on black
  put(screen, 1, 0, "BACKGROUND", 0xCE);  // blinking yellow on red
  put(screen, 2, 0, "steady", 0x0F);
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible phase" : "invisible phase");
    const FrameImage image = painted(screen, BlinkPhase{visible, true});
    for (int row = 0; row < 3; ++row) EXPECT_EQ(row_difference(image, screen, row, visible), "") << "row " << row;
  }
  // The phases really differ where the glyphs are.
  EXPECT_NE(painted(screen, {true, true}).argb, painted(screen, {false, true}).argb);
}

TEST(FramePainter, KeyLabelRowShowsReverseFieldForTheDefinedKey) {
  ScreenMemory screen = text_screen();
  for (int key = 1; key <= 10; ++key) {
    // Labels start 8 columns apart. Key 10 starts at column 72: its number takes 72 and 73, and
    // "QUIT," takes 74 to 78.
    const int column = (key - 1) * 8;
    const std::string number = std::to_string(key);
    put(screen, 24, column, number, 0x0F);
    const bool defined = key == 10;
    // Number and field together are 7 cells, so the eighth stays blank between labels. For keys 1
    // to 9 that is one digit and 6 spaces.
    const std::string field = defined ? std::string("QUIT,") : std::string(7 - number.size(), ' ');
    put(screen, 24, column + static_cast<int>(number.size()), field, defined ? 0x70 : 0x0F);
  }
  screen.cell(24, 79) = TextCell{' ', 0x0F};
  const FrameImage image = painted(screen);
  EXPECT_EQ(row_difference(image, screen, 24, true), "");
  // Inside the reverse field the cell background is light grey.
  EXPECT_EQ(image.at(74 * 8 + 7, testing::TEXT_TOP + 24 * 16 + 15), pc_colour(7));
}

TEST(FramePainter, TextScreenIsCentredBetweenBlackBars) {
  const ScreenMemory screen = text_screen(0x70);  // light grey background everywhere
  const FrameImage image = painted(screen);
  // 25 rows of 16 lines make 400, which leaves 40 lines above and 40 below in a picture of 480.
  EXPECT_EQ(image.content, (PictureRect{0, 40, 640, 400}));
  for (int y : {0, 39, 440, 479}) {
    for (int x : {0, 320, 639}) EXPECT_EQ(image.at(x, y), pc_colour(0)) << x << "," << y;
  }
  EXPECT_EQ(image.at(0, 40), pc_colour(7));
  EXPECT_EQ(image.at(639, 439), pc_colour(7));
}

TEST(FramePainter, CursorShapesAndPhase) {
  struct Case {
    const char* name;
    CursorShape shape;
    bool visible;
    bool phase_on;
    int first_line;  // -1: no cursor drawn
  };
  const Case cases[] = {
      {"underline", CursorShape::underline, true, true, 14},
      {"lower half", CursorShape::lower_half, true, true, 8},
      {"hidden", CursorShape::underline, false, true, -1},
      {"off phase", CursorShape::lower_half, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenMemory screen = text_screen(0x0E);  // yellow on black
    screen.cursor_row = 5;
    screen.cursor_column = 10;
    screen.cursor_shape = c.shape;
    screen.cursor_visible = c.visible;
    const FrameImage image = painted(screen, BlinkPhase{true, c.phase_on});
    for (int line = 0; line < 16; ++line) {
      const bool cursor_line = c.first_line >= 0 && line >= c.first_line;
      // Column 10 covers x = 80 to 87. The cell holds a space, so a yellow pixel here can come
      // only from the cursor.
      for (int x = 80; x < 88; ++x) {
        EXPECT_EQ(image.at(x, testing::TEXT_TOP + 5 * 16 + line), pc_colour(cursor_line ? 14 : 0)) << "line " << line;
      }
    }
    // Nothing of it spills into the neighbouring cells.
    EXPECT_EQ(image.at(79, testing::TEXT_TOP + 5 * 16 + 15), pc_colour(0));
    EXPECT_EQ(image.at(88, testing::TEXT_TOP + 5 * 16 + 15), pc_colour(0));
  }
}

TEST(FramePainter, CursorOnTheLastCellOfTheScreenStaysInside) {
  ScreenMemory screen = text_screen(0x0F);
  screen.cursor_row = 24;
  screen.cursor_column = 79;
  screen.cursor_visible = true;
  const FrameImage image = painted(screen);
  // The cell's bottom line is 40 + 24 * 16 + 15 = 439, and 440 is the first line of the lower bar.
  EXPECT_EQ(image.at(639, 439), pc_colour(15));
  EXPECT_EQ(image.at(639, 440), pc_colour(0));
}

TEST(FramePainter, GraphicsModeShowsEveryPixelThroughThePalette) {
  ScreenMemory screen;
  screen.mode = 12;
  screen.rows = 30;
  for (std::size_t n = 0; n < 16; ++n) {
    const auto& c = testing::PC_COLOURS[n];
    screen.palette[n] = Rgb{c[0], c[1], c[2]};
  }
  for (int star = 1; star <= 15; ++star) {
    screen.pixel(300 + star, 239) = static_cast<std::uint8_t>(star);
    screen.pixel(star * 40, star * 30) = static_cast<std::uint8_t>(star);
  }
  const FrameImage image = painted(screen);
  EXPECT_EQ(image.content, (PictureRect{0, 0, 640, 480}));
  int coloured = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t want = pc_colour(screen.pixel(x, y));
      if (image.at(x, y) != want) {
        ADD_FAILURE() << "pixel " << x << "," << y;
        // Stops at the first wrong pixel, as a broken painter could otherwise report up to 307200
        // failures.
        return;
      }
      coloured += want != pc_colour(0);
    }
  }
  EXPECT_EQ(coloured, 30);
  // The palette in screen memory is the one used.
  screen.palette[3] = Rgb{1, 2, 3};
  // Pixel (303, 239) was given colour 3 above, so the changed entry must show there, with full
  // alpha in front.
  EXPECT_EQ(painted(screen).at(303, 239), 0xFF010203u);
}

TEST(FramePainter, WhichScreensBlink) {
  ScreenMemory plain = text_screen();
  EXPECT_FALSE(screen_blinks(plain));
  ScreenMemory with_cursor = plain;
  with_cursor.cursor_visible = true;
  EXPECT_TRUE(screen_blinks(with_cursor));
  ScreenMemory with_blink = plain;
  // Uses the very last cell, so a search that ends early would miss it. The character is a space:
  // the attribute bit alone makes the screen count as blinking.
  with_blink.cell(24, 79).attribute = 0x81;
  EXPECT_TRUE(screen_blinks(with_blink));
  ScreenMemory graphics = with_blink;
  graphics.mode = 12;
  EXPECT_FALSE(screen_blinks(graphics));
}

TEST(BlinkTiming, CursorBlinksTwiceAsFastAsCharacters) {
  using std::chrono::milliseconds;
  // The samples step through the four combinations in order and back to the first. The cursor
  // changes between each pair of neighbouring samples, the characters only between 120 and 240 ms
  // and between 350 and 460 ms.
  EXPECT_EQ(blink_phase_at(milliseconds(0)), (BlinkPhase{true, true}));
  EXPECT_EQ(blink_phase_at(milliseconds(120)), (BlinkPhase{true, false}));
  EXPECT_EQ(blink_phase_at(milliseconds(240)), (BlinkPhase{false, true}));
  EXPECT_EQ(blink_phase_at(milliseconds(350)), (BlinkPhase{false, false}));
  EXPECT_EQ(blink_phase_at(milliseconds(460)), (BlinkPhase{true, true}));
  // The time to the next change leads exactly to a change.
  for (int ms : {0, 50, 114, 115, 300}) {
    // Kept in nanoseconds so that the phase can be compared at the change and one nanosecond
    // before it.
    const std::chrono::nanoseconds t = milliseconds(ms);
    const auto next = t + until_next_blink_change(t);
    EXPECT_NE(blink_phase_at(next), blink_phase_at(next - std::chrono::nanoseconds(1))) << ms;
  }
}

}  // namespace
}  // namespace vortanex
