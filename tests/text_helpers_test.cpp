/*
 * Pins down the edges of the text helpers: the byte order of comparison, the codes 0 to 255 and
 * the longest joined text. Calls that must fail go through error_of, which turns a thrown
 * RuntimeError into its number and gives nullopt when nothing is thrown, so a missing error fails
 * the comparison too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/text_helpers.h"

namespace vortanex {
namespace {

TEST(CompareText, OrdersBytewiseAndTheShorterPrefixFirst) {
  struct Case {
    std::string a, b;
    Ordering expected;
  };
  // The nul cases need explicit lengths, or both strings would shrink to "A" and compare equal.
  const Case cases[] = {
      {"QUIT", "QUIT", Ordering::equal},
      {"QUIT", "quit", Ordering::less},
      {"quit", "QUIT", Ordering::greater},
      {"QUIT", "QUIT ", Ordering::less},
      {"QUIT ", "QUIT", Ordering::greater},
      {"", "", Ordering::equal},
      {"", "A", Ordering::less},
      {"ABD", "ABC", Ordering::greater},
      {"\x80", "\x7f", Ordering::greater},  // bytes are unsigned
      {std::string("A\0B", 3), std::string("A\0C", 3), Ordering::less},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_text(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

std::optional<MessageNumber> error_of(auto&& operation) {
  try {
    operation();
  } catch (const RuntimeError& e) {
    return e.number;
  }
  return std::nullopt;
}

TEST(CharToText, MakesOneByteFromCodesZeroTo255) {
  EXPECT_EQ(char_to_text(13), "\r");
  EXPECT_EQ(char_to_text(0), std::string(1, '\0'));
  EXPECT_EQ(char_to_text(255), "\xff");
  for (const int code : {-1, 256, 70000}) {
    EXPECT_EQ(error_of([code] { char_to_text(code); }), error::ILLEGAL_FUNCTION_CALL) << code;
  }
}

TEST(ConcatText, JoinsUpTo32767Bytes) {
  EXPECT_EQ(concat_text("QUIT,0", char_to_text(13)), "QUIT,0\r");
  EXPECT_EQ(concat_text("", ""), "");
  // 16384 + 16383 = 32767 just fits; two halves make 32768, one byte too many.
  const std::string half(16384, 'x');
  EXPECT_EQ(concat_text(half, std::string(16383, 'y')).size(), 32767u);
  EXPECT_EQ(error_of([&] { concat_text(half, half); }), error::ILLEGAL_FUNCTION_CALL);
}

}  // namespace
}  // namespace vortanex
