/*
 * Runs the editing verbs of ReplyLine on small starting states and compares the text, the cursor
 * and the verb's result afterwards. The cases are rows of one table, and each row builds a new
 * ReplyLine, so no row depends on another. A verb returns false when it would make the reply
 * longer than 255 characters, and then text and cursor stay as they were. A second test checks
 * is_word_character for all 256 character codes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/line_input/reply_line.h"

namespace vortanex {
namespace {

struct VerbCase {
  const char* what;
  std::string text;
  std::size_t cursor;
  bool insert;
  // The verbs differ in signature, so each is brought to one form. Those that return bool and take
  // no argument, such as enter_tab, go in as plain member pointers.
  std::function<bool(ReplyLine&)> verb;
  std::string expected_text;
  std::size_t expected_cursor;
  bool expected_result = true;
};

// Adapts a verb that returns nothing, and so has no way to refuse, to the bool form the table
// needs.
bool always(void (ReplyLine::*verb)(), ReplyLine& reply) {
  (reply.*verb)();
  return true;
}

TEST(ReplyLineVerbs, ChangeTextAndCursor) {
  // The lambdas hold the string and the member pointer by value, since they run after these
  // helpers have returned.
  const auto typed = [](std::string s) { return [s](ReplyLine& r) { return r.enter_characters(s); }; };
  const auto plain = [](void (ReplyLine::*verb)()) { return [verb](ReplyLine& r) { return always(verb, r); }; };
  const std::string full(255, 'x');
  // A tab fills up to the next multiple of 8: at 3 it enters 5 blanks, and at 250 it would enter 6
  // and reach 256, so it is refused. Word moves aim for the first character of a word: in "12
  // ab,cd" left from 8 goes to 6 and right from 0 goes to 3. With no later word, right goes to the
  // end.
  const VerbCase cases[] = {
      {"overwrite replaces", "abcd", 1, false, typed("XY"), "aXYd", 3},
      {"overwrite lengthens past the end", "abc", 2, false, typed("XYZ"), "abXYZ", 5},
      {"insert inserts", "abcd", 1, true, typed("XY"), "aXYbcd", 3},
      {"a batch that would pass 255 is refused whole", std::string(250, 'x'), 250, false, typed("123456"),
       std::string(250, 'x'), 250, false},
      {"a batch that reaches 255 is taken", std::string(250, 'x'), 250, false, typed("12345"),
       std::string(250, 'x') + "12345", 255},
      {"overwriting within a full reply is taken", full, 0, false, typed("ab"), "ab" + full.substr(2), 2},
      {"inserting into a full reply is refused", full, 0, true, typed("a"), full, 0, false},
      {"backspace deletes before the cursor", "abc", 2, false, plain(&ReplyLine::delete_before_cursor), "ac", 1},
      {"backspace at 0 deletes under the cursor", "abc", 0, false, plain(&ReplyLine::delete_before_cursor), "bc", 0},
      {"backspace at 0 of an empty reply", "", 0, false, plain(&ReplyLine::delete_before_cursor), "", 0},
      {"del deletes under the cursor", "abc", 1, false, plain(&ReplyLine::delete_at_cursor), "ac", 1},
      {"del at the end does nothing", "abc", 3, false, plain(&ReplyLine::delete_at_cursor), "abc", 3},
      {"tab at 3 enters 5 blanks", "abc", 3, false, &ReplyLine::enter_tab, "abc     ", 8},
      {"tab at 8 enters 8 blanks", "abcdefgh", 8, false, &ReplyLine::enter_tab, "abcdefgh        ", 16},
      {"tab overwrites in overwrite mode", "abcdefghij", 0, false, &ReplyLine::enter_tab, "        ij", 8},
      {"tab inserts in insert mode", "abcd", 2, true, &ReplyLine::enter_tab, "ab      cd", 8},
      {"tab refused at the limit", std::string(250, 'x'), 250, false, &ReplyLine::enter_tab, std::string(250, 'x'), 250, false},
      {"esc deletes everything", "abc", 2, false, plain(&ReplyLine::delete_all), "", 0},
      {"ctrl+end deletes to the end", "abcdef", 2, false, plain(&ReplyLine::delete_to_end), "ab", 2},
      {"left", "abc", 2, false, plain(&ReplyLine::move_left), "abc", 1},
      {"left at 0", "abc", 0, false, plain(&ReplyLine::move_left), "abc", 0},
      {"right", "abc", 1, false, &ReplyLine::move_right, "abc", 2},
      {"right at the end adds a blank", "abc", 3, false, &ReplyLine::move_right, "abc ", 4},
      {"right at the end of a full reply is refused", full, 255, false, &ReplyLine::move_right, full, 255, false},
      {"home", "abc", 2, false, plain(&ReplyLine::move_home), "abc", 0},
      {"end", "abc", 1, false, plain(&ReplyLine::move_end), "abc", 3},
      {"word left from the end", "12 ab,cd", 8, false, plain(&ReplyLine::word_left), "12 ab,cd", 6},
      {"word left over separators", "12 ab,  ", 8, false, plain(&ReplyLine::word_left), "12 ab,  ", 3},
      {"word left from inside a word", "12 abcd", 5, false, plain(&ReplyLine::word_left), "12 abcd", 3},
      {"word left to 0", "  ab", 2, false, plain(&ReplyLine::word_left), "  ab", 0},
      {"word right", "12 ab,cd", 0, false, plain(&ReplyLine::word_right), "12 ab,cd", 3},
      {"word right from a separator", "12 ,,ab", 2, false, plain(&ReplyLine::word_right), "12 ,,ab", 5},
      {"word right to the end", "12 ab", 3, false, plain(&ReplyLine::word_right), "12 ab", 5},
  };
  for (const VerbCase& c : cases) {
    ReplyLine reply{c.text, c.cursor, c.insert};
    EXPECT_EQ(c.verb(reply), c.expected_result) << c.what;
    EXPECT_EQ(reply.text, c.expected_text) << c.what;
    EXPECT_EQ(reply.cursor, c.expected_cursor) << c.what;
    EXPECT_EQ(reply.insert, c.insert) << c.what << ": the verbs leave the insert flag alone";
  }
}

TEST(ReplyLineVerbs, WordCharactersAreDigitsAndLatinLetters) {
  // An int counter can reach 256 and end the loop; an 8-bit char could not. Codes from 128 up
  // become negative where char is signed and still must not count as letters.
  for (int c = 0; c < 256; ++c) {
    const bool expected = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    EXPECT_EQ(is_word_character(static_cast<char>(c)), expected) << c;
  }
}

}  // namespace
}  // namespace vortanex
