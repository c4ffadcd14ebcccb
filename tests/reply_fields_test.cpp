/*
 * Turns reply lines into typed field values through convert_reply and checks the three possible
 * outcomes: values, a refusal (an empty optional) or a RuntimeError. Tables pair each reply with
 * the kinds of its fields, and describe turns the first two outcomes into one comparable string.
 * Faults have a test of their own, because a field that reads as a number but can't be stored
 * throws instead of being refused.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/line_input/reply_fields.h"
#include "line_input_script.h"
#include "numeric/runtime_error.h"

namespace vortanex {
namespace {

using Kinds = std::vector<FieldKind>;
constexpr FieldKind T = FieldKind::text;
constexpr FieldKind R = FieldKind::real;

std::string describe(const std::optional<std::vector<FieldValue>>& values) {
  return values ? testing::describe_values(*values) : "refused";
}

TEST(ConvertReply, SplitsFieldsAndChecksSeparators) {
  struct Case {
    std::string reply;
    Kinds kinds;
    std::string expected;  // the values, or "refused"
  };
  // With kinds {R, R} a lone comma gives two zeros, but an empty reply is refused because the
  // separator is missing; with {R} the same empty reply gives one zero.
  const Case cases[] = {
      {"", {R}, "0.000000"},
      {"", {R, R}, "refused"},
      {",", {R, R}, "0.000000 0.000000"},
      {"1,2", {R}, "refused"},
      {"1", {R, R}, "refused"},
      {"1,2", {R, R}, "1.000000 2.000000"},
      {" 1 , 2 ", {R, R}, "1.000000 2.000000"},
      {"QUIT,0", {R}, "refused"},
      {"QUIT,0", {T, T}, "\"QUIT\" \"0\""},
      {"12QUIT,0", {T, T}, "\"12QUIT\" \"0\""},
      {"\"QUIT\",0", {T, T}, "\"QUIT\" \"0\""},
      {" QUIT ,0", {T, T}, "\"QUIT\" \"0\""},
      {"quit,0", {T, T}, "\"quit\" \"0\""},
      {"QUIT", {T, T}, "refused"},
      {"\" a, b \",c", {T, T}, "\" a, b \" \"c\""},
      {"\"open", {T}, "\"open\""},
      {"\"ab\"c,1", {T, T}, "refused"},
      {"a\tb \t,1", {T, T}, "\"a\tb \t\" \"1\""},
      {"abc,1", {T, R}, "\"abc\" 1.000000"},
      {"12%", {R}, "12.000000"},
      {"E5", {R}, "0.000000"},
      {"1 2", {R}, "12.000000"},
      {"12abc", {R}, "refused"},
      {"1.5,x", {R, R}, "refused"},
      {"5%5", {R}, "refused"},
      {"&H1F", {R}, "31.000000"},
      {"1e-50", {R}, "0.000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(convert_reply(c.reply, c.kinds)), c.expected) << '"' << c.reply << '"';
  }
}

TEST(ConvertReply, RaisesConversionFaults) {
  struct Case {
    std::string reply;
    Kinds kinds;
    MessageNumber error;
  };
  const Case cases[] = {
      {"1e40", {R}, error::OVERFLOW},  // a double, but too large for a Real
      {"1e400", {R}, error::OVERFLOW},
      {"1.5%", {R}, error::TYPE_MISMATCH},
      {"70000%", {R}, error::TYPE_MISMATCH},
      {"1,1e400", {R, R}, error::OVERFLOW},
  };
  for (const Case& c : cases) {
    // Stays empty when nothing is thrown, so a missing fault fails the comparison below.
    std::optional<MessageNumber> raised;
    try {
      convert_reply(c.reply, c.kinds);
    } catch (const RuntimeError& e) {
      raised = e.number;
    }
    EXPECT_EQ(raised, c.error) << c.reply;
  }
  // A wrong separator refuses the reply before a later field is converted.
  EXPECT_FALSE(convert_reply("1x,1e400", Kinds{R, R}).has_value());
}

TEST(ConvertReply, StoresNumbersThroughTheStoreRule) {
  const auto values = convert_reply("0.1,3.4028235e38", Kinds{R, R});
  ASSERT_TRUE(values.has_value());
  // Values are compared exactly: 0.1 has to become the nearest single-precision number, and
  // 3.4028235e38, the largest finite one, must still be accepted.
  EXPECT_EQ(std::get<Real>((*values)[0]), 0.1f);
  EXPECT_EQ(std::get<Real>((*values)[1]), 3.4028235e38f);
}

}  // namespace
}  // namespace vortanex
