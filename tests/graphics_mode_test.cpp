// Switching between text mode 0 and graphics mode 12, and text drawn on the
// picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/graphics.h"
#include "console/screen_modes.h"
#include "console/text_console.h"
#include "platform/glyph_table.h"
#include "app/process.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::TestProcess;

// False both for a call that succeeds and for one that fails with another error, so EXPECT_TRUE
// demands exactly this one.
bool is_illegal(auto&& operation) {
  const std::optional<RuntimeError> error = under_local_handler(operation);
  return error && error->number == error::ILLEGAL_FUNCTION_CALL;
}

TEST(GraphicsMode, ModeTwelveClearsAndSetsItsGridAndColours) {
  TestProcess t;
  // Text and colours other than those mode 12 sets, so that the checks below see a real reset.
  print_text(*t, "text", false);
  set_color(*t, 14, 1);
  set_screen_mode(*t, 12);
  const ScreenMemory& screen = t.screen();
  EXPECT_EQ(screen.mode, 12);
  EXPECT_TRUE(std::all_of(screen.pixels.begin(), screen.pixels.end(), [](std::uint8_t p) { return p == 0; }));
  EXPECT_EQ(t->console.rows, 30);
  // The scrolling area ends one row above the last of the 30, so row 30 stays put when text
  // scrolls.
  EXPECT_EQ(t->console.window_bottom, 29);
  EXPECT_EQ(t->console.graphics_text_color, 15);
  EXPECT_EQ(t->console.background, 0);
  EXPECT_EQ(t->graphics.drawing_color, 15);
  EXPECT_TRUE(t->graphics.active);
  EXPECT_FALSE(t->graphics.window_active);
  EXPECT_EQ(screen.palette, DEFAULT_PALETTE);
  // The comparison with the constant says nothing about what the constant holds, so two of its
  // entries are pinned here.
  EXPECT_EQ(DEFAULT_PALETTE[6], (Rgb{170, 85, 0}));
  EXPECT_EQ(DEFAULT_PALETTE[9], (Rgb{85, 85, 255}));
  EXPECT_FALSE(screen.cursor_visible);
}

TEST(GraphicsMode, TheSameModeAgainChangesNothing) {
  TestProcess t;
  set_screen_mode(*t, 12);
  set_world_window(*t, -8.0f, -6.0f, 8.0f, 6.0f);
  plot_point(*t, 0.0f, 0.0f, 3);
  locate_cursor(*t, 5, 7, std::nullopt);
  // Window, dot and cursor are in place before the repeat; setting the mode up a second time would
  // lose them.
  set_screen_mode(*t, 12);
  EXPECT_EQ(t.screen().pixel(320, 239), 3);
  EXPECT_TRUE(t->graphics.window_active);
  EXPECT_EQ(t->console.row, 5);
  EXPECT_EQ(t->console.column, 7);

  TestProcess text;
  print_text(*text, "stays", false);
  set_screen_mode(*text, 0);
  EXPECT_EQ(text.row(1), "stays");
}

TEST(GraphicsMode, RefusedModesLeaveTheScreenAlone) {
  struct Case {
    int mode;
    bool graphics_display;
  };
  // The last case is a mode that exists, refused because the display has no graphics; the others
  // are refused on a display that has.
  const Case cases[] = {{-1, true}, {256, true}, {1, true}, {13, true}, {12, false}};
  for (const Case& c : cases) {
    TestProcess t;
    t.presenter->graphics = c.graphics_display;
    print_text(*t, "here", false);
    EXPECT_TRUE(is_illegal([&] { set_screen_mode(*t, c.mode); })) << c.mode;
    EXPECT_EQ(t.screen().mode, 0) << c.mode;
    EXPECT_EQ(t.row(1), "here") << c.mode;
  }
}

TEST(GraphicsMode, BackToTextModeSetsLightGreyOnBlack) {
  TestProcess t;
  set_screen_mode(*t, 12);
  set_screen_mode(*t, 0);
  EXPECT_EQ(t->console.rows, 25);
  EXPECT_EQ(t->console.text_attribute.byte(), 0x07);
  EXPECT_EQ(t->console.fill_attribute.byte(), 0x07);
  EXPECT_FALSE(t->graphics.active);
  // Cells count from zero, so this is the last one of 25 rows by 80 columns: the clearing reached
  // the end.
  EXPECT_EQ(t.screen().cell(24, 79), (TextCell{' ', 0x07}));
}

TEST(GraphicsMode, DoneIsDrawnWhiteOnBlackOnRowTwentyFive) {
  TestProcess t;
  set_screen_mode(*t, 12);
  // Dots under the text are overwritten; one beside it stays.
  t.screen().pixel(3, 390) = 4;
  t.screen().pixel(40, 390) = 4;
  locate_cursor(*t, 25, 1, 0);
  print_text(*t, "DONE ", false);
  const ScreenMemory& screen = t.screen();
  const GlyphTable& glyphs = glyph_table();
  const char* text = "DONE ";
  // Text row 25 starts at pixel row 24 * 16 = 384, and five glyphs of 8 pixels cover columns 0 to
  // 39.
  for (int y = 384; y < 400; ++y) {
    for (int x = 0; x < 40; ++x) {
      const Glyph& glyph = glyphs[static_cast<std::uint8_t>(text[x / 8])];
      // A glyph row is one byte with its leftmost pixel in the top bit: x = 10 is column 2 of the
      // second glyph, mask 0x80 >> 2 = 0x20.
      const bool ink = (glyph[static_cast<std::size_t>(y - 384)] & (0x80 >> (x % 8))) != 0;
      ASSERT_EQ(screen.pixel(x, y), ink ? 15 : 0) << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(screen.pixel(40, 390), 4);
  // A table of empty glyphs would pass the loop above with a blank band; this count demands real
  // ink.
  EXPECT_GT(std::count(screen.pixels.begin(), screen.pixels.end(), 15), 20);
  // The cells keep the text, for the displays that show it as text.
  for (int c = 0; c < 5; ++c) EXPECT_EQ(screen.cell(24, c), (TextCell{static_cast<std::uint8_t>(text[c]), 15})) << c;
  EXPECT_EQ(screen.cell(24, 5), (TextCell{' ', 0x07}));
  EXPECT_FALSE(screen.cursor_visible);
  EXPECT_EQ(t->console.row, 25) << "no scrolling";
  EXPECT_EQ(t->console.column, 6);
}

TEST(GraphicsMode, ColourInModeTwelveIsTheGraphicsTextColour) {
  TestProcess t;
  set_screen_mode(*t, 12);
  set_color(*t, 4, std::nullopt);
  EXPECT_EQ(t->console.graphics_text_color, 4);
  write_char(*t, 0xDB);  // the full block
  EXPECT_EQ(t.screen().pixel(0, 0), 4);
  EXPECT_EQ(t.screen().pixel(7, 15), 4);
  // Colour 16 is out of range, and in this mode a background argument is refused even when it is
  // 0. Neither call may change the colour set before.
  EXPECT_TRUE(is_illegal([&] { set_color(*t, 16, std::nullopt); }));
  EXPECT_TRUE(is_illegal([&] { set_color(*t, 1, 0); }));
  EXPECT_EQ(t->console.graphics_text_color, 4);
}

TEST(GraphicsMode, TextScrollsOnThePicture) {
  TestProcess t;
  set_screen_mode(*t, 12);
  locate_cursor(*t, 2, 1, std::nullopt);
  // The block on row 2 covers pixel rows 16 to 31. A line end on row 29, the bottom of the
  // scrolling area, moves the text up by 16 pixels, so the block ends on rows 0 to 15 and leaves
  // row 16 blank.
  write_char(*t, 0xDB);
  locate_cursor(*t, 29, 1, std::nullopt);
  write_line_end(*t);
  EXPECT_EQ(t.screen().pixel(0, 0), 15) << "row 2 moved up to row 1";
  EXPECT_EQ(t.screen().pixel(0, 16), 0);
  EXPECT_EQ(t->console.row, 29);
}

}  // namespace
}  // namespace vortanex
