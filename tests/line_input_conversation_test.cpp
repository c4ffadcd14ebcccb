// Whole exchanges of input_fields: the keys typed, the values returned or
// the reply refused, and what the screen shows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/line_input/line_input.h"
#include "line_input_script.h"
#include "runtime/termination.h"
#include "support/files.h"

namespace vortanex {
namespace {

using testing::KeyScript;
using testing::LineInputProcess;
using testing::named;
using testing::read_file;
using testing::TempDir;

constexpr FieldKind T = FieldKind::text;
constexpr FieldKind R = FieldKind::real;
const KeyEvent F10 = KeyEvent::named(Key::f10);

struct Exchange {
  const char* what;
  KeyScript keys;
  std::vector<FieldKind> kinds;
  // The values, or "refused" when the prompt came again.
  std::string expected;
  // The first rows of the screen afterwards (trailing blanks dropped).
  std::vector<std::string> rows;
};

// Runs one exchange; a refused reply asks again, and the script then runs
// out, which ends the exchange for the test.
std::string run_exchange(LineInputProcess& p, const Exchange& e) {
  p.process->console.soft_keys.texts[9] = "QUIT,0\r";
  p.script(e.keys);
  try {
    return testing::describe_values(p.ask("? PROMPT ", e.kinds));
  } catch (const testing::KeysExhausted&) {
    return "refused";
  }
}

TEST(InputFields, AcceptsOrRefusesReplies) {
  const std::string redo = "Redo from start";
  const Exchange exchanges[] = {
      {"empty reply, one number", {"\r"}, {R}, "0.000000", {"? PROMPT ?"}},
      {"empty reply, two fields", {"\r"}, {R, R}, "refused", {"? PROMPT ?", "", redo, "? PROMPT ?"}},
      {"a comma alone", {",\r"}, {R, R}, "0.000000 0.000000", {"? PROMPT ? ,"}},
      {"too many fields", {"1,2\r"}, {R}, "refused", {"? PROMPT ? 1,2", "", redo, "? PROMPT ?"}},
      {"too few fields", {"1\r"}, {R, R}, "refused", {"? PROMPT ? 1", "", redo, "? PROMPT ?"}},
      {"F10 at a numeric prompt", {F10}, {R}, "refused", {"? PROMPT ? QUIT,0", "", redo, "? PROMPT ?"}},
      {"F10 after 12", {"12", F10}, {T, T}, "\"12QUIT\" \"0\"", {"? PROMPT ? 12QUIT,0"}},
      {"F10 alone", {F10}, {T, T}, "\"QUIT\" \"0\"", {"? PROMPT ? QUIT,0"}},
      {"quoted", {"\"QUIT\",0\r"}, {T, T}, "\"QUIT\" \"0\"", {}},
      {"blanks around", {" QUIT ,0\r"}, {T, T}, "\"QUIT\" \"0\"", {}},
      {"lower case", {"quit,0\r"}, {T, T}, "\"quit\" \"0\"", {}},
      {"too large for a Real", {"1e40\r"}, {R}, "refused", {"? PROMPT ? 1e40", "", "Overflow", redo, "? PROMPT ?"}},
      {"too large for a double", {"1e400\r"}, {R}, "refused", {"? PROMPT ? 1e400", "", "Overflow", redo, "? PROMPT ?"}},
      {"integer mark", {"12%\r"}, {R}, "12.000000", {}},
      {"integer mark on a fraction", {"1.5%\r"}, {R}, "refused", {"? PROMPT ? 1.5%", "", "Type mismatch", redo}},
      {"integer mark out of range", {"70000%\r"}, {R}, "refused", {"? PROMPT ? 70000%", "", "Type mismatch", redo}},
      {"an exponent alone", {"E5\r"}, {R}, "0.000000", {}},
      {"blanks inside a number", {"1 2\r"}, {R}, "12.000000", {}},
      {"text after a number", {"12abc\r"}, {R}, "refused", {"? PROMPT ? 12abc", "", redo}},
  };
  for (const Exchange& e : exchanges) {
    LineInputProcess p;
    EXPECT_EQ(run_exchange(p, e), e.expected) << e.what;
    for (std::size_t r = 0; r < e.rows.size(); ++r) {
      EXPECT_EQ(p.row(static_cast<int>(r) + 1), e.rows[r]) << e.what << ", row " << r + 1;
    }
  }
}

TEST(InputFields, RefusedReplyShowsRedoAndAsksAgainOnTheNextRow) {
  LineInputProcess p;
  p.script({"1x\r", "2.5\r"});
  const auto values = p.ask("LENGTH OF RUN IN EARTH YEARS ", {R});
  EXPECT_EQ(testing::describe_values(values), "2.500000");
  EXPECT_EQ(p.row(1), "LENGTH OF RUN IN EARTH YEARS ? 1x");
  EXPECT_EQ(p.row(2), "");
  EXPECT_EQ(p.row(3), "Redo from start");
  EXPECT_EQ(p.row(4), "LENGTH OF RUN IN EARTH YEARS ? 2.5");
  // While the second reply was awaited, the cursor stood after "? ".
  const auto& waits = p.recorder->cursors;
  ASSERT_GE(waits.size(), 4u);
  EXPECT_EQ(waits[3].row, 4);
  EXPECT_EQ(waits[3].column, 32);
  EXPECT_TRUE(waits[3].visible);
  // Afterwards the cursor is hidden at the start of the next row.
  EXPECT_EQ(p.process->console.row, 5);
  EXPECT_EQ(p.process->console.column, 1);
  EXPECT_FALSE(p.screen().cursor_visible);
}

TEST(InputFields, PromptWrapsWithoutAFitTest) {
  LineInputProcess p;
  p.process->console.column = 70;
  p.script({"7\r"});
  p.ask("ABCDEFGHIJKLMNOP", {R});
  EXPECT_EQ(p.row(1).substr(69), "ABCDEFGHIJK");
  EXPECT_EQ(p.row(2), "LMNOP? 7");
}

TEST(InputFields, ReplyAfterAPromptThatFillsTheRowStartsOnTheNextRow) {
  LineInputProcess p;
  p.script({"5\r"});
  p.ask(std::string(78, 'P'), {R});
  EXPECT_EQ(p.row(1), std::string(78, 'P') + "?");
  EXPECT_EQ(p.row(2), "5");
  EXPECT_EQ(p.recorder->cursors.at(0).row, 2);
  EXPECT_EQ(p.recorder->cursors.at(0).column, 1);
}

// "? " after the time-step prompt ends in column 47, so a reply of 33
// characters ends in column 80. Wherever it stands, and however it was
// built, the cursor then waits in the pending-wrap position (shown on column
// 80), and Enter's line end gives exactly one advance: the next prompt
// follows on the next row, with no empty row between.
TEST(InputFields, ReplyEndingInTheLastColumnIsFollowedByTheNextRowDirectly) {
  const std::string time_step = "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ";
  const std::string reply = std::string(32, '0') + "1";
  const KeyEvent home = KeyEvent::named(Key::home);
  const KeyEvent ins = KeyEvent::named(Key::insert);
  const KeyEvent end = KeyEvent::named(Key::end);
  const KeyEvent backspace = KeyEvent::byte(8);
  struct Case {
    const char* what;
    int prompt_row;
    KeyScript keys_before_enter;
    int row_at_enter;  // the inserted X scrolled the window once
    int reply_row;     // after Enter's line end
  };
  const Case cases[] = {
      {"on rows 1 to 23", 1, {reply}, 1, 1},
      {"on the window's bottom row", 24, {reply}, 24, 23},
      {"on the bottom row, rebuilt by Home, Ins, X, Backspace, End", 24,
       {reply, home, ins, "X", backspace, end}, 23, 23},
  };
  for (const Case& c : cases) {
    LineInputProcess p;
    p.process->console.row = c.prompt_row;
    p.script(c.keys_before_enter);
    p.script({"\r"});
    EXPECT_EQ(testing::describe_values(p.ask(time_step, {R})), "1.000000") << c.what;
    const testing::CursorAtWait at_enter = p.recorder->cursors.back();
    EXPECT_EQ(at_enter.row, c.row_at_enter) << c.what;
    EXPECT_EQ(at_enter.column, 80) << c.what;
    EXPECT_EQ(p.row(c.reply_row), time_step + "? " + reply) << c.what;
    // The next prompt goes to the row right below the reply.
    EXPECT_EQ(p.process->console.row, c.reply_row + 1) << c.what;
    EXPECT_EQ(p.process->console.column, 1) << c.what;
    EXPECT_EQ(p.row(c.reply_row + 1), "") << c.what;
  }
}

TEST(InputFields, SoftKeyTextOutlastsTheReply) {
  LineInputProcess p;
  p.process->console.soft_keys.texts[0] = "7\r8,9\r";
  p.script({named(Key::f1)});
  EXPECT_EQ(testing::describe_values(p.ask("", {R})), "7.000000");
  // The rest of F1's text answers the next prompt without a key.
  EXPECT_EQ(testing::describe_values(p.ask("", {R, R})), "8.000000 9.000000");
  EXPECT_EQ(p.presenter->waits, 1u);
}

TEST(InputFields, RedirectedStandardInputGivesOneByteAKey) {
  LineInputProcess p;
  p.redirect_input("1,2\r\n3\n4\r\n\"a\"\x08x\r");
  EXPECT_EQ(testing::describe_values(p.ask("", {R, R})), "1.000000 2.000000");
  EXPECT_EQ(testing::describe_values(p.ask("", {R})), "34.000000");
  EXPECT_EQ(testing::describe_values(p.ask("", {T})), "\"ax\"");
  // The end of the input while a reply is read ends the run: it is not a
  // conversion fault, so nothing asks again.
  try {
    p.ask("", {R});
    FAIL() << "no error at the end of the input";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, error::INPUT_PAST_END);
  }
  EXPECT_EQ(p.presenter->waits, 0u);
}

TEST(InputFields, RedirectedStandardOutputGetsTheWholeReplyOnce) {
  LineInputProcess p(/*output_is_console=*/false);
  p.script({"1x", named(Key::home), "\r", "12", named(Key::home), "\r"});
  p.ask("N ", {R});
  EXPECT_EQ(p.stdout_bytes, "N ? 1x\r\n\r\nRedo from start\r\nN ? 12\r\n");
}

TEST(InputFields, PrinterEchoGetsTheWholeReplyOnce) {
  LineInputProcess p;
  const TempDir dir("vortanex-printer");
  const std::string path = dir.file("printer.txt");
  p.process->machine.printer.set_path(path);
  p.process->console.printer_echo = true;
  p.script({"abc", named(Key::left), named(Key::left), "X\r"});
  p.ask("Q", {T});
  p.process->machine.printer.close();
  EXPECT_EQ(read_file(path), "Q? aXc\r\n");
  EXPECT_EQ(p.row(1), "Q? aXc");
}

TEST(InputFields, CtrlCBreaksWithTheCursorAtTheEndOfTheReply) {
  LineInputProcess p;
  p.script({"12345", named(Key::home), KeyEvent::byte(3), "x"});  // x answers the end-of-run prompt
  EXPECT_THROW(p.ask("", {R}), ProcessEnd);
  EXPECT_EQ(p.row(1).substr(0, 14), "? 12345*Break*");
}

}  // namespace
}  // namespace vortanex
