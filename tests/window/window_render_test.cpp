// What the window shows, read back from SDL's renderer.
#include <gtest/gtest.h>

#include "console/screen_modes.h"
#include "console/text_console.h"
#include "support/offscreen_window.h"
#include "support/picture_expectations.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::OffscreenWindow;
using testing::pc_colour;

// These 25 characters fill columns 0 to 24 of the first row; the blink test takes its loop bound
// and expected characters from here, so both follow a change of the text.
constexpr std::string_view Z_AXIS = "The Z Axis is Disabled!!!";

// The column moves on by one per character and never wraps to the next row, so the text must fit
// between its start column and the row's end.
void put(ScreenMemory& screen, int row, int column, std::string_view text, std::uint8_t attribute) {
  for (char c : text) screen.cell(row, column++) = TextCell{static_cast<std::uint8_t>(c), attribute};
}

// The first row blinking blue, and the key-label row with F10 defined.
ScreenMemory dialogue_screen() {
  ScreenMemory screen;
  // Every cell gets a known blank first, so the columns between the labels can be checked too.
  for (TextCell& cell : screen.cells) cell = TextCell{' ', 0x0F};
  // 0x81 is the blink bit 0x80 with colour 1 on background 0.
  put(screen, 0, 0, Z_AXIS, 0x81);
  // Labels start every 8 columns: key 1 at 0, key 9 at 64. The two digits of key 10 take 72 and
  // 73, so its text starts at 74.
  for (int key = 1; key <= 9; ++key) put(screen, 24, (key - 1) * 8, std::to_string(key), 0x0F);
  put(screen, 24, 72, "10", 0x0F);
  put(screen, 24, 74, "QUIT,", 0x70);
  return screen;
}

TEST(WindowRender, BlinkingFirstRowInBothPhasesAndTheKeyLabelRow) {
  OffscreenWindow window;
  const ScreenMemory screen = dialogue_screen();
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible ? "visible" : "invisible");
    const auto shown = window.draw_and_read(screen);
    ASSERT_EQ(shown.layout.scale, 1);
    const auto at = [&](int x, int y) { return shown.picture(x, y); };
    for (std::size_t i = 0; i < Z_AXIS.size(); ++i) {
      // In the invisible phase a blinking cell must look like a space: all background, with no
      // trace of the glyph.
      const std::uint8_t ch = visible ? static_cast<std::uint8_t>(Z_AXIS[i]) : ' ';
      EXPECT_EQ(testing::cell_difference(at, 0, static_cast<int>(i), ch, pc_colour(1), pc_colour(0)), "");
    }
    // No attribute in this row has the blink bit, so the row must look the same in both phases.
    // That also lets the shift by 4 give the background unmasked: 0x70 gives 7 with foreground 0.
    for (int column = 0; column < 80; ++column) {
      const TextCell cell = screen.cell(24, column);
      EXPECT_EQ(testing::cell_difference(at, 24, column, cell.character, pc_colour(cell.attribute & 0x0F),
                                         pc_colour(cell.attribute >> 4)),
                "");
    }
    // The bars above and below the text.
    EXPECT_EQ(shown.picture(0, 0), pc_colour(0));
    EXPECT_EQ(shown.picture(639, 479), pc_colour(0));
    // Characters blink every 16 frames of 70 Hz.
    window.advance(std::chrono::milliseconds(240));
  }
}

TEST(WindowRender, GraphicsFrameWithTheFifteenStarColoursAtTwiceTheSize) {
  OffscreenWindow window(2);
  ScreenMemory screen;
  screen.mode = 12;
  screen.palette = DEFAULT_PALETTE;
  // Stars sit at x = 40, 80 up to 600, each with its own number as palette index, so a mixed-up
  // colour shows which star is wrong.
  for (int star = 1; star <= 15; ++star) screen.pixel(star * 40, 239) = static_cast<std::uint8_t>(star);
  const auto shown = window.draw_and_read(screen);
  ASSERT_EQ(shown.layout.scale, 2);
  ASSERT_EQ(shown.width, 1280);
  ASSERT_EQ(shown.height, 960);
  for (int star = 1; star <= 15; ++star) {
    for (int d = 0; d < 4; ++d) {  // every pixel of the 2 x 2 block, never blurred
      EXPECT_EQ(shown.picture(star * 40, 239, d % 2, d / 2), pc_colour(star)) << "star " << star;
    }
    EXPECT_EQ(shown.picture(star * 40 + 1, 239), pc_colour(0)) << "right of star " << star;
    EXPECT_EQ(shown.picture(star * 40, 240), pc_colour(0)) << "below star " << star;
  }
}

TEST(WindowRender, DoneInGraphicsModeIsWhiteOnBlack) {
  testing::TestProcess t;
  set_screen_mode(*t, 12);
  locate_cursor(*t, 25, 1, 0);
  print_text(*t, "DONE ", false);
  OffscreenWindow window;
  const auto shown = window.draw_and_read(t.screen());
  const auto glyph_at = [&](int x, int y) { return shown.picture(x, y - testing::TEXT_TOP + 384); };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(testing::cell_difference(glyph_at, 0, i, static_cast<std::uint8_t>("DONE "[i]), pc_colour(15), pc_colour(0)),
              "");
  }
  EXPECT_EQ(shown.picture(0, 383), pc_colour(0));
}

TEST(WindowRender, ResizedWindowKeepsWholeNumberScaleAndBars) {
  OffscreenWindow window(1);
  ScreenMemory screen;
  screen.mode = 12;
  screen.palette = DEFAULT_PALETTE;
  screen.pixel(0, 0) = 14;
  screen.pixel(639, 479) = 9;
  struct Case {
    int width, height, scale, x, y;
  };
  // The scale is the largest whole number that fits both ways, and the rest is halved into bars:
  // 1400 x 1000 fits 2, leaving (1400 - 1280) / 2 = 60 and (1000 - 960) / 2 = 20.
  for (const Case c : {Case{1400, 1000, 2, 60, 20}, Case{1000, 700, 1, 180, 110}, Case{2000, 1500, 3, 40, 30}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SDL_SetWindowSize(SDL_GetWindowFromID(window.presenter->canvas()->window_id()), c.width, c.height);
    const auto shown = window.draw_and_read(screen);
    ASSERT_EQ(shown.width, c.width) << shown.height << " scale " << shown.layout.scale << " area " << shown.layout.area.x
                                    << "," << shown.layout.area.y;
    // A wrong size or scale ends the test here, because the positions below are computed from the
    // expected values.
    ASSERT_EQ(shown.layout.scale, c.scale);
    EXPECT_EQ(shown.at(c.x, c.y), pc_colour(14));
    EXPECT_EQ(shown.at(c.x + c.scale - 1, c.y + c.scale - 1), pc_colour(14));
    // The last window pixel of the picture belongs to pixel (639, 479); at scale 2 it is (1339,
    // 979).
    EXPECT_EQ(shown.at(c.x + 640 * c.scale - 1, c.y + 480 * c.scale - 1), pc_colour(9));
    if (c.x > 0) {
      EXPECT_EQ(shown.at(c.x - 1, c.y), pc_colour(0)) << "left bar";
    }
    if (c.y > 0) {
      EXPECT_EQ(shown.at(c.x, c.y - 1), pc_colour(0)) << "top bar";
    }
  }
}

}  // namespace
}  // namespace vortanex
