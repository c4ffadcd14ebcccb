#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>

#include "numeric/number_scan.h"
#include "numeric/runtime_error.h"

namespace vortanex {
namespace {

// What a conversion gives: a value, or the run-time error it raises.
struct Outcome {
  std::optional<double> value;
  std::optional<MessageNumber> error;
};

Outcome parse(std::string_view text) {
  Outcome outcome;
  try {
    outcome.value = parse_number(text);
  } catch (const RuntimeError& e) {
    outcome.error = e.number;
  }
  return outcome;
}

struct ValueCase {
  std::string text;
  double value;
};

TEST(ParseNumber, ReadsTheNumberAtTheStartOfTheText) {
  const ValueCase cases[] = {
      {"", 0.0},
      {"QUIT", 0.0},
      {"  12 34", 1234.0},
      {"-1.5E2xyz", -150.0},
      {"&H1F", 31.0},
      {"5%5", 5.0},
      {"&HFFFF", -1.0},
      {"&H10000", 65536.0},
      {"&H-10", -16.0},
      {"&HFFFFFFFF", -1.0},
      {"&H7FFF", 32767.0},
      {"&H8000", -32768.0},
      {"&hff", 255.0},
      {"&O17", 15.0},
      {"&17", 15.0},
      {"&o-1", -1.0},
      {"&H", 0.0},
      {"&", 0.0},
      {"&HFFFF&", 65535.0},
      {"&H7FFFFFFF&", 2147483647.0},
      {"&H7FFF%", 32767.0},
      {"&HFFFF%", -1.0},
      {"1 000", 1000.0},
      {"1 2.5", 12.5},
      {"1\r2\t3\n4", 1234.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"E5", 0.0},
      {"-E5", 0.0},
      {"- 5", -5.0},
      {"+7", 7.0},
      {"0.05", 0.05},
      {"12%", 12.0},
      {"-32768%", -32768.0},
      {"32767%", 32767.0},
      {"-2147483648&", -2147483648.0},
      {"1.5#", 1.5},
      {"1.5!", 1.5},
      {"12 %", 12.0},
      {"1e", 1.0},
      {"1E+2", 100.0},
      {"1d2", 100.0},
      {"2.5e-3", 0.0025},
      {"1 e 2", 100.0},
      {"1e-400", 0.0},
      {"0e400", 0.0},
      {"0.000", 0.0},
      {"00012.50", 12.5},
      {"1.2.3", 1.2},
      {"1.7976931348623157e308", DBL_MAX},
      {"4.9406564584124654e-324", 0x1p-1074},
      {"2e-324", 0.0},
      {"3e-324", 0x1p-1074},
      {"2.2250738585072014e-308", DBL_MIN},
      // 22 mantissa digits: the exponent counts all of them.
      {"1234567890123456789012", 1234567890123456780000.0},
      // Only 18 digits count and later ones do not round: the first 18 lie
      // exactly half-way between two doubles, so the tie goes to even,
      // although the whole number is above the half-way point.
      {"9007199254740993.000001", 9007199254740992.0},
      {"9007199254740993.0", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      // Only 255 characters are read: 300 digits give about 10^255.
      {std::string(300, '9'), 1e255},
  };
  for (const ValueCase& c : cases) {
    const Outcome outcome = parse(c.text);
    ASSERT_TRUE(outcome.value.has_value()) << c.text << " raised " << outcome.error.value_or(0);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*outcome.value), std::bit_cast<std::uint64_t>(c.value))
        << c.text << " gave " << *outcome.value;
  }
}

TEST(ParseNumber, RaisesOverflowAndTypeMismatch) {
  struct Case {
    std::string text;
    MessageNumber error;
  };
  const Case cases[] = {
      {"1e400", error::OVERFLOW},
      {"-1e400", error::OVERFLOW},
      {"1e99999", error::OVERFLOW},
      {"1.7976931348623159e308", error::OVERFLOW},
      {"1e400#", error::OVERFLOW},
      {"1.5%", error::TYPE_MISMATCH},
      {"70000%", error::TYPE_MISMATCH},
      {"32768%", error::TYPE_MISMATCH},
      {"-32769%", error::TYPE_MISMATCH},
      {"12.%", error::TYPE_MISMATCH},
      {"1E2%", error::TYPE_MISMATCH},
      {"1e400%", error::TYPE_MISMATCH},  // the mark is judged first
      {"2147483648&", error::TYPE_MISMATCH},
      {"1.0&", error::TYPE_MISMATCH},
      {"&H10000%", error::TYPE_MISMATCH},
      {"&H-1%", error::TYPE_MISMATCH},  // negated modulo 2^32: not below 65536
      {"&HFFFFFFFF&", error::TYPE_MISMATCH},
      {"&H80000000&", error::TYPE_MISMATCH},
  };
  for (const Case& c : cases) {
    const Outcome outcome = parse(c.text);
    EXPECT_FALSE(outcome.value.has_value()) << c.text << " gave " << outcome.value.value_or(0);
    EXPECT_EQ(outcome.error.value_or(0), c.error) << c.text;
  }
}

TEST(ScanNumber, StopsJustAfterTheNumberAndItsTypeMark) {
  struct Case {
    std::string text;
    std::size_t start;
    double value;
    std::size_t end;
  };
  const Case cases[] = {
      {"12abc", 0, 12.0, 2},
      {"5%5", 0, 5.0, 2},
      {"  12 ,3", 0, 12.0, 5},
      {"1,2", 2, 2.0, 3},
      {"x=42", 2, 42.0, 4},
      {"1.5E+", 0, 1.5, 5},
      {"1..", 0, 1.0, 2},    // the second point ends the number
      {"..", 0, 0.0, 2},     // and is consumed when no digit came before it
      {"1e5e", 0, 1e5, 3},
      {"&H1FZ", 0, 31.0, 4},
      {"&H1F %", 0, 31.0, 4},  // no blanks inside a hexadecimal number
      {"&H10&", 0, 16.0, 5},
      {"12d", 0, 12.0, 3},
      // The ninth hexadecimal digit would pass 32 bits: it is consumed and
      // ends the number; what follows stays unread.
      {"&H1234567890", 0, 305419896.0, 11},
      {"&O77777777777", 0, 1073741823.0, 13},
      {"-", 0, 0.0, 1},
      {"", 5, 0.0, 0},
      // At most 255 characters are read.
      {std::string(254, ' ') + "12", 0, 1.0, 255},
      {std::string(254, '0') + "12", 0, 1.0, 255},
  };
  for (const Case& c : cases) {
    const ScanResult result = scan_number(c.text, c.start);
    EXPECT_EQ(result.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(result.end, c.end) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace vortanex
