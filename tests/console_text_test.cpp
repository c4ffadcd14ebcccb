// The look of the text console: wrapping, the fit test, scrolling, the
// cursor and colour rules, and the key-label row.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/text_console.h"
#include "app/process.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::TestProcess;

// Pins down how the text console places characters, moves its cursor, scrolls and colours cells.
// Tests call console operations on a fresh TestProcess, then compare two views: the console's own
// 1-based row and column, and the screen's 0-based cells and cursor. error_of runs an operation
// under a local handler and reduces the outcome to the error number, or nullopt on success, so
// refused calls can be checked in tables. On the 25-row screen rows 1 to 24 scroll as the window,
// while row 25 is kept for the key labels.
std::optional<MessageNumber> error_of(auto&& operation) {
  const std::optional<RuntimeError> error = under_local_handler(operation);
  if (!error) return std::nullopt;
  return error->number;
}

// Rows 1..24 hold "row N" so that a scroll shows.
void label_rows(Process& process) {
  // The texts are printed without a line end, so filling row 24 does not scroll.
  for (int r = 1; r <= 24; ++r) {
    locate_cursor(process, r, 1, std::nullopt);
    print_text(process, "row " + std::to_string(r), false);
  }
}

TEST(ConsoleText, FullRowLeavesTheCursorPendingAndOneLineEndAdvancesOnce) {
  TestProcess t;
  print_text(*t, std::string(80, 'A'), false);
  EXPECT_EQ(t.row(1), std::string(80, 'A'));
  EXPECT_EQ(t->console.row, 1);
  // Column 81 is a state and not a place: the row is full and the wrap is put off until something
  // else is written. Wrapping at once would make the line end below skip a row.
  EXPECT_EQ(t->console.column, 81);
  EXPECT_EQ(t.screen().cursor_column, 79) << "the visible cursor stays on the last column";
  write_line_end(*t);
  EXPECT_EQ(t->console.row, 2);
  EXPECT_EQ(t->console.column, 1);
  EXPECT_EQ(t.row(2), "");
}

TEST(ConsoleText, CharacterAfterAFullRowGoesToTheNextRow) {
  TestProcess t;
  print_text(*t, std::string(80, 'A'), false);
  write_char(*t, 'B');
  EXPECT_EQ(t.row(1), std::string(80, 'A'));
  EXPECT_EQ(t.row(2), "B");
  EXPECT_EQ(t->console.column, 2);
}

TEST(ConsoleText, FitTestMovesOnlyATextLongerThanTheRestOfTheRow) {
  struct Case {
    int column;
    std::size_t length;
    int row_after, column_after;
  };
  // The columns left are 81 minus the cursor column: at 75 that is 6, too few for 10, so the text
  // moves to row 2 and ends at 11. From column 1 a new row would gain nothing, so 100 characters
  // fill row 1 and put 20 on row 2.
  const Case cases[] = {
      {75, 10, 2, 11},  // 6 columns left: a new row first
      {71, 10, 1, 81},  // exactly 10 left: fits, ends pending
      {1, 100, 2, 21},  // from column 1 a long text just wraps
      {81, 1, 2, 2},    // pending wrap: any text starts a new row
      {75, 0, 1, 75},   // an empty text writes nothing
  };
  for (const Case& c : cases) {
    TestProcess t;
    // locate_cursor refuses column 81, so the pending state is reached by filling the row.
    if (c.column == 81) {
      print_text(*t, std::string(80, '-'), false);
    } else {
      locate_cursor(*t, 1, c.column, std::nullopt);
    }
    print_text(*t, std::string(c.length, 'x'), false);
    EXPECT_EQ(t->console.row, c.row_after) << "column " << c.column << " length " << c.length;
    EXPECT_EQ(t->console.column, c.column_after) << "column " << c.column << " length " << c.length;
  }
}

TEST(ConsoleText, LineEndOnTheWindowBottomScrollsTheWindowOnly) {
  TestProcess t;
  label_rows(*t);
  locate_cursor(*t, 25, 1, std::nullopt);
  print_text(*t, "bottom", false);
  locate_cursor(*t, 24, 7, std::nullopt);
  write_line_end(*t);
  EXPECT_EQ(t.row(1), "row 2");
  EXPECT_EQ(t.row(23), "row 24");
  EXPECT_EQ(t.row(24), "");
  EXPECT_EQ(t.row(25), "bottom") << "the key-label row never moves";
  EXPECT_EQ(t->console.row, 24);
  EXPECT_EQ(t->console.column, 1);
}

TEST(ConsoleText, LineEndOnTheLastRowContinuesOnTheWindowBottom) {
  TestProcess t;
  label_rows(*t);
  // Row 25 lies below the window, so the line end goes back up to row 24 and scrolls the window
  // once to make room there.
  locate_cursor(*t, 25, 10, std::nullopt);
  write_line_end(*t);
  EXPECT_EQ(t->console.row, 24);
  EXPECT_EQ(t->console.column, 1);
  EXPECT_EQ(t.row(1), "row 2");
  EXPECT_EQ(t.row(24), "");
}

TEST(ConsoleText, ScrollBlanksInTheFillAttribute) {
  TestProcess t;
  set_color(*t, 7, 1);
  locate_cursor(*t, 24, 1, std::nullopt);
  write_line_end(*t);
  // Background 1 goes into the high half and foreground 7 into the low half, giving 0x17. Row 25
  // took no part in the scroll and keeps 0x07.
  EXPECT_EQ(t.screen().cell(23, 0), (TextCell{' ', 0x17}));
  EXPECT_EQ(t.screen().cell(24, 0), (TextCell{' ', 0x07}));
}

TEST(ConsoleText, LocateCursorValidity) {
  struct Case {
    bool labels;
    std::optional<int> row, column, visible;
    bool valid;
  };
  // Row 25 can be reached only while the labels are hidden. visible takes 0 or 1, and an omitted
  // value keeps what was set.
  const Case cases[] = {
      {false, 25, 1, std::nullopt, true}, {true, 25, 1, std::nullopt, false},
      {false, 26, 1, std::nullopt, false}, {true, 24, 80, std::nullopt, true},
      {false, 0, 1, std::nullopt, false},  {false, 5, 0, std::nullopt, false},
      {false, 5, 81, std::nullopt, false}, {false, 5, 1, 2, false},
      {false, 5, 1, -1, false},            {false, std::nullopt, 40, 1, true},
  };
  for (const Case& c : cases) {
    TestProcess t;
    t->console.key_labels_shown = c.labels;
    // A known start at 3,3 shows both rules: omitted parts keep it, and a refused call changes
    // nothing, not even the parts that were in range.
    locate_cursor(*t, 3, 3, std::nullopt);
    const auto error = error_of([&] { locate_cursor(*t, c.row, c.column, c.visible); });
    const std::string name = "row " + std::to_string(c.row.value_or(-99)) + " column " +
                             std::to_string(c.column.value_or(-99)) + " visible " +
                             std::to_string(c.visible.value_or(-99));
    if (c.valid) {
      EXPECT_FALSE(error) << name;
      EXPECT_EQ(t->console.row, c.row.value_or(3)) << name;
      EXPECT_EQ(t->console.column, c.column.value_or(3)) << name;
    } else {
      EXPECT_EQ(error, error::ILLEGAL_FUNCTION_CALL) << name;
      EXPECT_EQ(t->console.row, 3) << name;
      EXPECT_EQ(t->console.column, 3) << name;
      EXPECT_FALSE(t->console.cursor_visible) << name;
    }
  }
}

TEST(ConsoleText, VisibleCursorShowsOnlyWhenAsked) {
  TestProcess t;
  locate_cursor(*t, 4, 9, 1);
  EXPECT_TRUE(t.screen().cursor_visible);
  EXPECT_EQ(t.screen().cursor_row, 3);
  EXPECT_EQ(t.screen().cursor_column, 8);
  locate_cursor(*t, std::nullopt, std::nullopt, 0);
  EXPECT_FALSE(t.screen().cursor_visible);
}

TEST(ConsoleText, SetColorAttributesAndFaults) {
  struct Step {
    std::optional<int> foreground, background, border;
    std::optional<std::uint8_t> attribute;  // none: "Illegal function call"
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // A foreground from 16 to 31 is the colour less 16 with the blink bit set: 17 is 1 plus 0x80, so
  // 0x81. Background 9 becomes 1, giving 0x17, though 16 is refused. With 31 on 7 the parts are
  // 0x80, 0x70 and 0x0F, together 0xFF.
  const Case cases[] = {
      {"blink after white on black", {{15, 0, {}, 0x0F}, {17, {}, {}, 0x81}, {15, {}, {}, 0x0F}}},
      {"32 is out of range", {{15, 0, {}, 0x0F}, {32, {}, {}, {}}}},
      {"background modulo 8", {{7, 9, {}, 0x17}}},
      {"background alone keeps the foreground", {{14, 0, {}, 0x0E}, {{}, 4, {}, 0x4E}}},
      {"background 16 is out of range", {{{}, 16, {}, {}}}},
      {"negative foreground", {{-1, {}, {}, {}}}},
      {"nothing given", {{{}, {}, {}, {}}}},
      {"border accepted and checked", {{2, 0, 15, 0x02}, {2, 0, 16, {}}}},
      {"blink keeps its colour", {{31, 7, {}, 0xFF}}},
  };
  for (const Case& c : cases) {
    TestProcess t;
    // Carried from step to step, so a refused step is expected to leave the attribute of the step
    // before.
    std::uint8_t expected = t->console.text_attribute.byte();
    for (const Step& s : c.steps) {
      const auto error = error_of([&] { set_color(*t, s.foreground, s.background, s.border); });
      if (s.attribute) {
        EXPECT_FALSE(error) << c.name;
        expected = *s.attribute;
      } else {
        EXPECT_EQ(error, error::ILLEGAL_FUNCTION_CALL) << c.name;
      }
      EXPECT_EQ(t->console.text_attribute.byte(), expected) << c.name;
      EXPECT_EQ(t->console.fill_attribute.byte(), expected) << c.name;
    }
  }
}

TEST(ConsoleText, CharactersTakeTheTextAttributeAndKeepItAfterAChange) {
  TestProcess t;
  set_color(*t, 17, std::nullopt);
  write_char(*t, 'Z');
  set_color(*t, 15, 0);
  write_char(*t, 'Y');
  EXPECT_EQ(t.screen().cell(0, 0), (TextCell{'Z', 0x81}));
  EXPECT_EQ(t.screen().cell(0, 1), (TextCell{'Y', 0x0F}));
}

TEST(ConsoleText, ClearScreenWithLabelsShownRedrawsThem) {
  TestProcess t;
  label_rows(*t);
  set_color(*t, 15, 0);
  t->console.key_labels_shown = true;
  t->console.soft_keys.texts[0] = "LIST";
  clear_screen(*t);
  for (int r = 1; r <= 24; ++r) {
    EXPECT_EQ(t.row(r), "") << r;
    EXPECT_EQ(t.screen().cell(r - 1, 40).attribute, 0x0F) << r;
  }
  EXPECT_EQ(t.row(25).substr(0, 8), "1LIST   ");
  EXPECT_EQ(t->console.row, 1);
  EXPECT_EQ(t->console.column, 1);
}

TEST(ConsoleText, LabelRowForTheQuitKey) {
  TestProcess t;
  set_color(*t, 15, 0);
  t->console.soft_keys.texts[9] = std::string("QUIT,0") + '\r';
  t->console.key_labels_shown = true;
  locate_cursor(*t, 7, 5, std::nullopt);
  show_key_labels(*t);
  std::string expected;
  // Labels are 8 columns wide, so nine keys fill 72. Key 10 has its number in columns 73 and 74,
  // which leaves columns 75 to 79 for text: the word and its comma fit, and the rest is cut off.
  for (int key = 1; key <= 9; ++key) expected += std::to_string(key) + "       ";
  expected += "10QUIT, ";
  EXPECT_EQ(t.row_text(25), expected);
  for (int c = 0; c < 80; ++c) {
    // Only the field that holds text is shown in reverse, 0x70; the empty fields of the other keys
    // keep 0x0F.
    const bool field = c >= 74 && c < 79;
    EXPECT_EQ(t.screen().cell(24, c).attribute, field ? 0x70 : 0x0F) << "column " << c + 1;
  }
  EXPECT_EQ(t->console.row, 7) << "the cursor does not move";
  EXPECT_EQ(t->console.column, 5);
}

TEST(ConsoleText, LabelFieldsShowControlCharactersAsGlyphs) {
  TestProcess t;
  // The length is given because the text starts with a zero byte, which would end a plain C
  // string. Six characters fill one label's field, so twelve codes take two keys; the second label
  // begins at index 8 and its text at 9.
  t->console.soft_keys.texts[0] = std::string("\0\x07\x08\x09\x0A\x0B", 6);
  t->console.soft_keys.texts[1] = std::string("\x0C\x0D\x1C\x1D\x1E\x1F", 6);
  t->console.key_labels_shown = true;
  show_key_labels(*t);
  const std::string row = t.row_text(25);
  EXPECT_EQ(row.substr(1, 6), std::string(" \x0E\xFE\x1A<\x7F"));
  EXPECT_EQ(row.substr(9, 6), std::string("\x16\x1B\x10\x11\x18\x19"));
}

TEST(ConsoleText, LabelRowOffIsBlankInTheFillAttribute) {
  TestProcess t;
  locate_cursor(*t, 25, 1, std::nullopt);
  print_text(*t, "old", false);
  set_color(*t, 2, 1);
  // Labels are off, so this call blanks row 25, the old text included.
  show_key_labels(*t);
  EXPECT_EQ(t.row(25), "");
  EXPECT_EQ(t.screen().cell(24, 0).attribute, 0x12);
}

TEST(ConsoleText, SetTextWidth) {
  struct Case {
    std::optional<int> columns, rows;
    bool valid;
    int width_after;
    bool cleared;
  };
  const Case cases[] = {
      {80, std::nullopt, true, 80, false},  // the same geometry: nothing happens
      {80, 25, true, 80, false},
      {40, std::nullopt, true, 40, true},
      {256, std::nullopt, false, 80, false},
      {80, 256, false, 80, false},
      {60, std::nullopt, false, 80, false},
      {80, 43, false, 80, false},  // this display started with 25 rows
  };
  for (const Case& c : cases) {
    TestProcess t;
    locate_cursor(*t, 5, 5, std::nullopt);
    print_text(*t, "keep", false);
    const auto error = error_of([&] { set_text_width(*t, c.columns, c.rows); });
    const std::string name = std::to_string(c.columns.value_or(-1)) + "x" + std::to_string(c.rows.value_or(-1));
    EXPECT_EQ(error.has_value(), !c.valid) << name;
    EXPECT_EQ(t->console.width, c.width_after) << name;
    // A refused or unchanged width must leave the screen alone; a real change clears it and sends
    // the cursor to row 1.
    EXPECT_EQ(t.screen().columns, c.width_after) << name;
    EXPECT_EQ(t.row(5).empty(), c.cleared) << name;
    EXPECT_EQ(t->console.row, c.cleared ? 1 : 5) << name;
  }
}

TEST(ConsoleText, FortyColumnsWrapAndLabelFiveKeys) {
  TestProcess t;
  set_text_width(*t, 40, std::nullopt);
  t->console.key_labels_shown = true;
  show_key_labels(*t);
  // At 8 columns a label, 40 columns have room for five.
  EXPECT_EQ(t.row(25), "1       2       3       4       5");
  print_text(*t, std::string(41, 'w'), false);
  EXPECT_EQ(t.row(1), std::string(40, 'w'));
  EXPECT_EQ(t.row(2), "w");
}

}  // namespace
}  // namespace vortanex
