// The reply editor key by key: what each key does to the reply, to insert
// mode and to the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "console/line_input/line_editor.h"
#include "line_input_script.h"

namespace vortanex {
namespace {

using testing::ctrl_byte;
using testing::KeyScript;
using testing::LineInputProcess;
using testing::named;

const KeyEvent HOME = KeyEvent::named(Key::home);
const KeyEvent END = KeyEvent::named(Key::end);
const KeyEvent LEFT = KeyEvent::named(Key::left);
const KeyEvent RIGHT = KeyEvent::named(Key::right);
const KeyEvent INS = KeyEvent::named(Key::insert);
const KeyEvent DEL = KeyEvent::named(Key::del);
const KeyEvent BACKSPACE = KeyEvent::byte(8);
const KeyEvent TAB = KeyEvent::byte(9);
const KeyEvent ESC = KeyEvent::byte(27);

// Queues the keys, then runs the editor until one of them accepts the reply. The script must hold
// such a key, a carriage return or a soft key whose text ends in one: if it runs out first,
// KeysExhausted leaves this function.
Text edit(LineInputProcess& p, const KeyScript& keys) {
  p.script(keys);
  return edit_reply(*p.process);
}

// Each case runs in a new process, so the reply starts empty and in overwrite mode. Many cases
// type an X last, to mark where the key under test left the cursor.
TEST(LineEditor, KeysEditTheReply) {
  struct Case {
    const char* what;
    KeyScript keys;
    std::string reply;
    int bells = 0;
  };
  // Blanks and commas both separate words. In ab,,cd the first Ctrl+B goes from the end to the c
  // at index 4, the second to 0, where X replaces the a. Tab adds blanks up to the next multiple
  // of 8: five after abc, seven after a. The bell keys row has seventeen keys before Enter, hence
  // its 17.
  const Case cases[] = {
      {"typing", {"abc\r"}, "abc"},
      {"overwrite after Home", {"abcd", HOME, "XY\r"}, "XYcd"},
      {"insert after Ins", {"abcd", HOME, INS, "XY\r"}, "XYabcd"},
      {"Ctrl+R toggles insert", {"abcd", HOME, ctrl_byte('R'), "X\r"}, "Xabcd"},
      {"Backspace", {"abc", BACKSPACE, "\r"}, "ab"},
      {"Ctrl+H", {"abc", ctrl_byte('H'), "\r"}, "ab"},
      {"Backspace at 0 deletes the first character", {"abc", HOME, BACKSPACE, "\r"}, "bc"},
      {"Del", {"abc", LEFT, LEFT, DEL, "\r"}, "ac"},
      {"Del at the end", {"abc", DEL, "\r"}, "abc"},
      {"Tab at index 3", {"abc", TAB, "x\r"}, "abc     x"},
      {"Ctrl+I", {"a", ctrl_byte('I'), "x\r"}, "a       x"},
      {"Right at the end adds a blank", {"abc", RIGHT, "x\r"}, "abc x"},
      {"Ctrl+backslash", {"abc", HOME, KeyEvent::byte(28), "X\r"}, "aXc"},
      {"Ctrl+]", {"abc", KeyEvent::byte(29), "X\r"}, "abX"},
      {"Ctrl+K", {"abc", ctrl_byte('K'), "X\r"}, "Xbc"},
      {"Ctrl+N", {"abc", HOME, ctrl_byte('N'), "X\r"}, "abcX"},
      {"Esc", {"abc", ESC, "x\r"}, "x"},
      {"Ctrl+U", {"abc", ctrl_byte('U'), "x\r"}, "x"},
      {"Ctrl+End", {"abcd", HOME, RIGHT, named(Key::end, false, true), "\r"}, "a"},
      {"Ctrl+E", {"abcd", HOME, RIGHT, ctrl_byte('E'), "\r"}, "a"},
      {"Ctrl+Left", {"ab cd", named(Key::left, false, true), "X\r"}, "ab Xd"},
      {"Ctrl+B", {"ab,,cd", ctrl_byte('B'), ctrl_byte('B'), "X\r"}, "Xb,,cd"},
      {"Ctrl+Right", {"ab cd", HOME, named(Key::right, false, true), "X\r"}, "ab Xd"},
      {"Ctrl+F", {"ab  cd ef", HOME, ctrl_byte('F'), ctrl_byte('F'), "X\r"}, "ab  cd Xf"},
      {"Ctrl+M accepts", {"ab", ctrl_byte('M')}, "ab"},
      {"Ctrl+J does nothing", {"ab", ctrl_byte('J'), "\r"}, "ab"},
      {"Ctrl letters entered as glyphs", {"a", ctrl_byte('A'), ctrl_byte('Z'), ctrl_byte('Q'), "\r"}, "a\x01\x1a\x11"},
      {"bytes above 127", {"\xe1\xff\r"}, "\xe1\xff"},
      {"Up rings the bell", {"ab", named(Key::up), "c\r"}, "abc", 1},
      {"bell keys", {named(Key::down), named(Key::page_up), named(Key::page_down), named(Key::home, false, true),
                     named(Key::page_up, false, true), ctrl_byte('G'), ctrl_byte('L'), KeyEvent::byte(30),
                     KeyEvent::byte(31), KeyEvent{0, Key::none, false, true, false}, KeyEvent{9, Key::none, true, false, false},
                     KeyEvent{'x', Key::none, false, false, true}, KeyEvent{'5', Key::none, false, false, true},
                     KeyEvent{'=', Key::none, false, false, true}, named(Key::f1, true), named(Key::f10, false, true),
                     named(Key::f3, false, false, true), "\r"},
       "", 17},
      {"Ctrl+PrtSc reaches the editor and rings the bell", {"a", named(Key::print_screen, false, true), "b\r"}, "ab", 1},
      {"a plain PrtSc never reaches it", {"a", named(Key::print_screen), "b\r"}, "ab"},
      {"keys without a character are dropped", {"a", named(Key::keypad_center), named(Key::up, false, true), "b\r"}, "ab"},
      {"a function key without text does nothing", {"a", named(Key::f2), "b\r"}, "ab"},
      {"a soft key in insert mode inserts", {"12", HOME, INS, named(Key::f12)}, "Z12"},
  };
  for (const Case& c : cases) {
    LineInputProcess p;
    // Slot 11 holds F12's text. Its carriage return accepts the reply, so the last case needs no
    // Enter of its own: Z goes in before 12 and gives Z12.
    p.process->console.soft_keys.texts[11] = "Z\r";
    const std::uint64_t bells_before = p.presenter->bells;
    std::string reply;
    try {
      reply = edit(p, c.keys);
    } catch (const testing::KeysExhausted&) {
      // The script ran out with the editor still waiting. This text matches no expected reply, so
      // the case fails under its own name and the loop goes on.
      reply = "(not accepted)";
    }
    EXPECT_EQ(reply, c.reply) << c.what;
    EXPECT_EQ(p.presenter->bells - bells_before, static_cast<std::uint64_t>(c.bells)) << c.what;
  }
}

// Insert mode on, then one key, then a look at the cursor shape while the
// editor waits for the next key.
TEST(LineEditor, KeysThatSwitchInsertModeOff) {
  struct Case {
    const char* what;
    KeyEvent key;
    bool insert_after;
  };
  // Ctrl+J leaves the text alone, as the table above shows, yet still ends insert mode; Backspace,
  // Del, Tab and a bell key keep it.
  const Case cases[] = {
      {"Left", LEFT, false},
      {"Right", RIGHT, false},
      {"Home", HOME, false},
      {"End", END, false},
      {"Ctrl+Left", named(Key::left, false, true), false},
      {"Ctrl+Right", named(Key::right, false, true), false},
      {"Esc", ESC, false},
      {"Ctrl+E", ctrl_byte('E'), false},
      {"Ctrl+J", ctrl_byte('J'), false},
      {"Ins", INS, false},
      {"Backspace", BACKSPACE, true},
      {"Del", DEL, true},
      {"Tab", TAB, true},
      {"a typed character", KeyEvent::byte('x'), true},
      {"Ctrl+T", ctrl_byte('T'), true},
      {"a bell key", named(Key::up), true},
  };
  for (const Case& c : cases) {
    LineInputProcess p;
    edit(p, {"abcd", LEFT, LEFT, INS, c.key, "\r"});
    const auto& waits = p.recorder->cursors;
    ASSERT_GE(waits.size(), 3u) << c.what;
    // The presenter hands over one key a wait and notes the cursor before each. Enter ends the
    // last wait, so that one shows the state after the key under test, and the one before it the
    // state after Ins.
    EXPECT_EQ(waits[waits.size() - 2].shape, CursorShape::lower_half) << c.what << ": Ins shows the insert shape";
    EXPECT_EQ(waits.back().shape, c.insert_after ? CursorShape::lower_half : CursorShape::underline) << c.what;
    EXPECT_TRUE(waits.back().visible) << c.what;
  }
  // Enter switches it off: the next reply starts in overwrite mode.
  LineInputProcess p;
  edit(p, {INS, "\r"});
  EXPECT_EQ(p.screen().cursor_shape, CursorShape::underline);
}

// At index 255 a character, Right and Tab would each lengthen the reply, the last two by adding
// blanks. Each is refused with one bell, hence three, and Enter still accepts.
TEST(LineEditor, ReplyOf255CharactersTakesNoMore) {
  LineInputProcess p;
  const std::string full(255, 'x');
  EXPECT_EQ(edit(p, {full, "y", RIGHT, TAB, "\r"}), full);
  EXPECT_EQ(p.presenter->bells, 3u);
}

TEST(LineEditor, TypedAheadKeysAreEnteredSixteenAtATime) {
  // 260 characters already waiting: fifteen batches make 240, the
  // sixteenth would pass 255 and is refused whole, the last four fit.
  LineInputProcess p;
  // The keys go straight into the keyboard's queue, not through the presenter's script, which
  // would hand them over one a wait. So the editor finds them all ready and waits stays 0.
  for (char c : std::string(260, 'x') + "\r") p.process->machine.keyboard.deliver(KeyEvent::byte(static_cast<std::uint8_t>(c)));
  EXPECT_EQ(edit_reply(*p.process), std::string(244, 'x'));
  EXPECT_EQ(p.presenter->bells, 1u);
  EXPECT_EQ(p.presenter->waits, 0u);
}

TEST(LineEditor, ScreenShowsTheReplyAsItIs) {
  struct Case {
    const char* what;
    KeyScript keys;
    std::vector<std::string> rows;  // rows 1..n afterwards
  };
  // 85 characters: from column 1, 80 fill the first row, ending in bc, and defgh goes on to the
  // second.
  const std::string long_reply = std::string(78, 'a') + "bcdefgh";
  // Rows are compared without trailing blanks, so an empty string stands for a row blanked in
  // full. In the last case eighty a's fill row 1 exactly, and the inserted XY pushes two of them
  // on to row 2.
  const Case cases[] = {
      {"overwritten in place", {"abc", HOME, "X\r"}, {"Xbc"}},
      {"deleted characters are blanked", {"abcdef", HOME, RIGHT, ctrl_byte('E'), "\r"}, {"a"}},
      {"backspace blanks the last cell", {"abc", HOME, BACKSPACE, "\r"}, {"bc"}},
      {"a long reply wraps", {long_reply, "\r"}, {std::string(78, 'a') + "bc", "defgh"}},
      {"Esc blanks every row of it", {long_reply, ESC, "\r"}, {"", ""}},
      {"insert moves the rest on across the margin", {std::string(80, 'a'), HOME, INS, "XY\r"},
       {"XY" + std::string(78, 'a'), "aa"}},
  };
  for (const Case& c : cases) {
    LineInputProcess p;
    edit(p, c.keys);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(p.row(static_cast<int>(r) + 1), c.rows[r]) << c.what << ", row " << r + 1;
    }
  }
}

TEST(LineEditor, CursorFollowsTheIndexAcrossRows) {
  LineInputProcess p;
  // Columns 3 to 80 leave 78 cells, so the 79th character is the first on row 2.
  p.process->console.column = 3;  // as after "? "
  edit(p, {std::string(79, 'a'), LEFT, LEFT, "\r"});
  const auto& waits = p.recorder->cursors;
  // 79 characters, two Lefts and Enter make 82 keys and as many waits; waits[n] is the cursor
  // after n keys.
  ASSERT_EQ(waits.size(), 82u);
  // After 78 characters the reply fills row 1 and the cursor waits in the
  // pending-wrap position, shown on the last column ...
  EXPECT_EQ(waits[78].row, 1);
  EXPECT_EQ(waits[78].column, 80);
  // ... after the 79th at column 2 of row 2; Left goes to column 1 (the
  // 79th character's cell), and Left again continues at the last column of
  // the row above.
  EXPECT_EQ(waits[79].row, 2);
  EXPECT_EQ(waits[79].column, 2);
  EXPECT_EQ(waits[80].row, 2);
  EXPECT_EQ(waits[80].column, 1);
  EXPECT_EQ(waits[81].row, 1);
  EXPECT_EQ(waits[81].column, 80);
}

TEST(LineEditor, ReplyOnTheBottomRowScrollsTheWindow) {
  LineInputProcess p;
  p.process->console.row = 24;
  // The 100 characters take 78 cells on this row and 22 on the next, which scrolls the window
  // once.
  p.process->console.column = 3;
  p.process->machine.screen.cell(0, 0).character = 'T';  // row 1 scrolls away
  edit(p, {std::string(100, 'z'), HOME, "A\r"});
  EXPECT_EQ(p.row(1), "");
  // The start of the reply moved up with the scroll, so Home has to go to row 23, column 3. The A
  // replaces the first z there and leaves 77 beside it.
  EXPECT_EQ(p.row(23), "  A" + std::string(77, 'z'));
  EXPECT_EQ(p.row(24), std::string(22, 'z'));
  EXPECT_EQ(p.row(25), "");
  // Enter leaves the cursor where it was, just after the A.
  EXPECT_EQ(p.process->console.row, 23);
  EXPECT_EQ(p.process->console.column, 4);
}

TEST(LineEditor, ReplyEndingInTheBottomRightCellWaitsThereUntilTheNextCharacter) {
  LineInputProcess p;
  p.process->console.row = 24;
  p.process->console.column = 71;
  edit(p, {"123456789A", "B\r"});
  const auto& waits = p.recorder->cursors;
  ASSERT_EQ(waits.size(), 12u);
  // After the tenth character the reply fills row 24: no scroll yet, the
  // cursor waits on the last column.
  EXPECT_EQ(waits[10].row, 24);
  EXPECT_EQ(waits[10].column, 80);
  // The eleventh scrolls the window and goes to column 1 of row 24.
  EXPECT_EQ(waits[11].row, 24);
  EXPECT_EQ(waits[11].column, 2);
  EXPECT_EQ(p.row(23).substr(70), "123456789A");
  EXPECT_EQ(p.row(24), "B");
  EXPECT_EQ(p.row(25), "");
}

TEST(LineEditor, CtrlTShowsAndHidesTheKeyLabels) {
  LineInputProcess p;
  p.process->console.soft_keys.texts[9] = "QUIT,0\r";
  // Ctrl+T comes between two characters to show that drawing row 25 disturbs neither the reply nor
  // the cursor on row 1.
  edit(p, {"1", ctrl_byte('T'), "2\r"});
  EXPECT_TRUE(p.process->console.key_labels_shown);
  // Each label has eight columns, so key 10 starts at index 9 * 8 = 72. Number and text share the
  // seven cells read: after 10 there is room for five characters of QUIT,0.
  EXPECT_EQ(p.row(25).substr(72, 7), "10QUIT,");
  EXPECT_EQ(p.row(1), "12");
  edit(p, {ctrl_byte('T'), "\r"});
  EXPECT_FALSE(p.process->console.key_labels_shown);
  EXPECT_EQ(p.row(25), "");
}

TEST(EditorKeys, ClassifiesPlainCharacters) {
  // The control codes that count as characters, such as 1 for Ctrl+A. The check works both ways: a
  // code below 32 that is not listed, such as 20 for Ctrl+T, must not be plain, so a code given an
  // editing function has to leave this list.
  const std::uint8_t plain_controls[] = {1, 4, 15, 16, 17, 19, 22, 23, 24, 25, 26};
  for (int c = 0; c < 256; ++c) {
    const bool expected = c >= 32 || std::find(std::begin(plain_controls), std::end(plain_controls), c) != std::end(plain_controls);
    const EditorKey key = classify_key(KeyEvent::byte(static_cast<std::uint8_t>(c)));
    EXPECT_EQ(key.action == EditorAction::plain, expected) << c;
    if (expected) {
      EXPECT_EQ(key.character, c);
    }
  }
}

}  // namespace
}  // namespace vortanex
