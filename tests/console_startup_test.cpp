// Taking the display over at start-up and giving it back at the end.
#include <gtest/gtest.h>

#include "console/screen_modes.h"
#include "console/text_console.h"
#include "app/process.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::TestProcess;

// Follows the console through start-up and hand-back. A test describes the display to be found in
// presenter->startup, may plant cells on the screen, and then calls console_startup, which records
// that state and leaves the cells alone; the first screen operation carries out a scroll or mode
// change that is still due. restore_startup_display later returns to the recorded state. Display
// coordinates count from 0, console rows and columns from 1.
DisplayStartupState text_display(int rows, int cursor_row, int cursor_column) {
  DisplayStartupState found;
  found.rows = rows;
  found.cursor_row = cursor_row;
  found.cursor_column = cursor_column;
  found.cursor_shape = CursorShape::lower_half;
  return found;
}

TEST(ConsoleStartup, TakesTheDisplayOverWithoutChangingIt) {
  TestProcess t;
  t.presenter->startup = text_display(25, 9, 14);
  t.screen().cell(9, 0) = TextCell{'$', 0x07};
  // Stale labels and key texts are planted so that the resets checked below can be seen.
  t->console.key_labels_shown = true;
  t->console.soft_keys.texts[2] = "old";
  console_startup(*t);
  EXPECT_EQ(t->run.display_at_startup.cursor_row, 9);
  EXPECT_EQ(t->run.display_at_startup.cursor_shape, CursorShape::lower_half);
  EXPECT_EQ(t->console.row, 10);
  EXPECT_EQ(t->console.column, 15);
  EXPECT_EQ(t->console.window_top, 1);
  EXPECT_EQ(t->console.window_bottom, 24);
  EXPECT_FALSE(t->console.key_labels_shown);
  EXPECT_EQ(t->console.soft_keys.texts[2], "");
  EXPECT_FALSE(t.screen().cursor_visible);
  EXPECT_EQ(t.row(10), "$");
  EXPECT_FALSE(t->run.display_used);
  write_char(*t, '!');
  // $ sits in column 1 and ! in column 15, hence 13 blanks between them.
  EXPECT_EQ(t.row(10), std::string("$") + std::string(13, ' ') + "!");
  EXPECT_TRUE(t->run.display_used);
}

TEST(ConsoleStartup, CursorOnTheLastRowScrollsTheWindowOnceAtTheFirstScreenOperation) {
  TestProcess t;
  t.presenter->startup = text_display(25, 24, 6);
  t.screen().cell(24, 0) = TextCell{'C', 0x07};
  t.screen().cell(23, 0) = TextCell{'B', 0x07};
  t.screen().cell(0, 0) = TextCell{'T', 0x07};
  console_startup(*t);
  // Found row 24 is console row 25, outside the window, so the cursor is put on 24 and a scroll is
  // owed. The first print carries it out: B goes from row 24 to 23, T drops off the top, and the
  // new text starts in column 7.
  EXPECT_EQ(t->console.row, 24);
  EXPECT_EQ(t.row(24), "B") << "nothing moves at start-up";
  print_text(*t, "go", false);
  EXPECT_EQ(t.row(23), "B");
  EXPECT_EQ(t.row(24), "      go");
  EXPECT_EQ(t.row(25), "C") << "the last row lies outside the window";
  EXPECT_EQ(t.row(1), "");
  write_char(*t, '!');
  EXPECT_EQ(t.row(24), "      go!") << "only one scroll";
}

TEST(ConsoleStartup, TallTextDisplayKeepsItsRows) {
  TestProcess t;
  t.presenter->startup = text_display(50, 3, 0);
  console_startup(*t);
  EXPECT_EQ(t->console.rows, 50);
  EXPECT_EQ(t->console.window_bottom, 49);
  set_screen_mode(*t, 12);
  // Coming back from mode 12 must restore the 50 rows found at start-up and not a fixed 25.
  set_screen_mode(*t, 0);
  EXPECT_EQ(t->console.rows, 50);
}

TEST(ConsoleStartup, UnknownModeIsSetAtTheFirstScreenOperation) {
  TestProcess t;
  DisplayStartupState found = text_display(25, 10, 10);
  // A width of 40 is not kept: clear_screen switches to 80 columns, and the planted X survives
  // until then.
  found.columns = 40;
  t.presenter->startup = found;
  t.screen().cell(0, 0) = TextCell{'X', 0x1E};
  console_startup(*t);
  EXPECT_EQ(t.row(1), "X");
  clear_screen(*t);
  EXPECT_EQ(t.screen().columns, 80);
  EXPECT_EQ(t.screen().cell(0, 0), (TextCell{' ', 0x07}));
  EXPECT_EQ(t->console.row, 1);
  EXPECT_EQ(t->console.column, 1);
}

TEST(ConsoleStartup, GivingBackAfterGraphicsSetsTheTextModeAgain) {
  TestProcess t;
  t.presenter->startup = text_display(25, 4, 0);
  console_startup(*t);
  set_screen_mode(*t, 12);
  print_text(*t, "DONE ", false);
  restore_startup_display(*t);
  EXPECT_EQ(t.screen().mode, 0);
  EXPECT_EQ(t.screen().rows, 25);
  EXPECT_EQ(t.row(1), "") << "the mode switch cleared the screen";
  EXPECT_EQ(t.screen().cursor_shape, CursorShape::lower_half);
  EXPECT_TRUE(t.screen().cursor_visible);
  EXPECT_FALSE(t->graphics.active);
}

TEST(ConsoleStartup, GivingBackInTheSameModeKeepsTheTextAndTurnsLabelsOff) {
  TestProcess t;
  console_startup(*t);
  print_text(*t, "report", false);
  t->console.key_labels_shown = true;
  show_key_labels(*t);
  // No mode change is needed here, so the text survives; row 25 is blanked because the labels go
  // off.
  restore_startup_display(*t);
  EXPECT_EQ(t.row(1), "report");
  EXPECT_EQ(t.row(25), "");
  EXPECT_FALSE(t->console.key_labels_shown);
}

}  // namespace
}  // namespace vortanex
