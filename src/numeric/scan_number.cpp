#include <cstdint>
#include <optional>

#include "numeric/number_scan.h"
#include "numeric/power_of_ten_table.h"
#include "numeric/arithmetic_choice.h"
#include "numeric/real.h"

namespace vortanex {
namespace {

constexpr std::size_t MAX_SCAN_LENGTH = 255;
constexpr int SIGNIFICANT_DIGITS = 18;
constexpr int EXPONENT_LIMIT = 32767;
constexpr int MIN_DECIMAL_EXPONENT = -346;
constexpr int MAX_DECIMAL_EXPONENT = 314;

// Half-way between the largest double and 2^1024: from here on, rounding to
// double would give infinity.
template <typename Number>
Number double_overflow_threshold() {
  return Number(0x1.fffffffffffffp1023) + Number(0x1p970);
}

// The characters still to be read, at most 255 of them.
class Reader {
 public:
  Reader(std::string_view text, std::size_t start)
      : text_(start < text.size() ? text.substr(start, MAX_SCAN_LENGTH) : std::string_view{}) {}

  // The next character, or none at the end.
  std::optional<char> peek() const {
    if (position_ >= text_.size()) return std::nullopt;
    return text_[position_];
  }
  bool next_is(char wanted) const {
    const std::optional<char> c = peek();
    return c && to_upper(*c) == wanted;
  }
  bool take(char wanted) {
    if (!next_is(wanted)) return false;
    ++position_;
    return true;
  }
  void advance() { ++position_; }
  std::size_t consumed() const { return position_; }

  // Blanks, tabs and line feeds before a number.
  void skip_leading_blanks() {
    while (peek() && (*peek() == ' ' || *peek() == '\t' || *peek() == '\n')) ++position_;
  }
  // Inside a decimal number carriage returns are ignored as well.
  void skip_ignored() {
    while (peek() && (*peek() == ' ' || *peek() == '\t' || *peek() == '\n' || *peek() == '\r')) {
      ++position_;
    }
  }

  static char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

std::optional<int> decimal_digit(std::optional<char> c) {
  if (c && *c >= '0' && *c <= '9') return *c - '0';
  return std::nullopt;
}

std::optional<std::uint32_t> radix_digit(std::optional<char> c, std::uint32_t radix) {
  if (!c) return std::nullopt;
  const char u = Reader::to_upper(*c);
  std::uint32_t digit = 0;
  if (u >= '0' && u <= '9') {
    digit = static_cast<std::uint32_t>(u - '0');
  } else if (u >= 'A' && u <= 'F') {
    digit = static_cast<std::uint32_t>(u - 'A' + 10);
  } else {
    return std::nullopt;
  }
  if (digit >= radix) return std::nullopt;
  return digit;
}

// The mantissa and exponent of a decimal number as read.
struct DecimalNumber {
  bool negative = false;
  bool any_digit = false;  // a mantissa digit, zeros included
  bool has_point = false;
  bool has_exponent = false;
  std::uint64_t significand = 0;  // the first 18 digits from the first non-zero one, unpadded
  int kept_digits = 0;
  bool nonzero_seen = false;
  int digits_before_point = 0;  // counted from the first non-zero digit
  int zeros_after_point = 0;    // before the first non-zero digit
  int exponent = 0;             // the explicit one, |value| at most 32767
};

void read_mantissa(Reader& in, DecimalNumber& number) {
  for (;;) {
    in.skip_ignored();
    if (const std::optional<int> digit = decimal_digit(in.peek())) {
      in.advance();
      number.any_digit = true;
      if (!number.nonzero_seen && *digit == 0) {
        if (number.has_point) ++number.zeros_after_point;
        continue;
      }
      number.nonzero_seen = true;
      if (!number.has_point) ++number.digits_before_point;
      if (number.kept_digits < SIGNIFICANT_DIGITS) {
        number.significand = number.significand * 10 + static_cast<std::uint64_t>(*digit);
        ++number.kept_digits;
      }
    } else if (in.next_is('.')) {
      if (!number.has_point) {
        number.has_point = true;
        in.advance();
        continue;
      }
      // A second point ends the number; it is consumed when no digit came before it.
      if (!number.any_digit) in.advance();
      return;
    } else {
      return;
    }
  }
}

// The kept digits padded on the right with zeros to exactly 18.
std::uint64_t padded_significand(const DecimalNumber& number) {
  std::uint64_t significand = number.significand;
  for (int i = number.kept_digits; i < SIGNIFICANT_DIGITS; ++i) significand *= 10;
  return significand;
}

void read_exponent(Reader& in, DecimalNumber& number) {
  if (!in.take('E') && !in.take('D')) return;
  number.has_exponent = true;
  in.skip_ignored();
  bool negative = false;
  if (in.take('-')) {
    negative = true;
  } else {
    in.take('+');
  }
  int value = 0;
  for (;;) {
    in.skip_ignored();
    const std::optional<int> digit = decimal_digit(in.peek());
    if (!digit) break;
    in.advance();
    value = value * 10 + *digit;
    if (value > EXPONENT_LIMIT) value = EXPONENT_LIMIT;
  }
  number.exponent = negative ? -value : value;
}

// M x 10^E in extended precision, the octal digits of |E| applied lowest
// first, each product rounded to 64 bits.
template <typename Number>
Number scale_by_power_of_ten(std::uint64_t significand, int decimal_exponent) {
  Number value = Number(static_cast<double>(significand >> 32)) * Number(0x1p32) +
                 Number(static_cast<double>(significand & 0xFFFFFFFFU));
  const PowerOfTenTable& table = decimal_exponent < 0 ? negative_powers_of_ten() : positive_powers_of_ten();
  const int magnitude = decimal_exponent < 0 ? -decimal_exponent : decimal_exponent;
  const auto digit = [magnitude](int place) { return static_cast<std::size_t>((magnitude >> (3 * place)) & 7); };
  const auto power = [](SoftExtended bits) { return from_soft_extended<Number>(bits); };
  if (digit(0) != 0) value = value * power(table.units[digit(0) - 1]);
  if (digit(1) != 0) value = value * power(table.eights[digit(1) - 1]);
  if (digit(2) != 0) value = value * power(table.sixty_fours[digit(2) - 1]);
  return value;
}

bool fits(double value, double low, double high) { return value >= low && value <= high; }

// The type mark after a number: "#" and "!" change nothing; "%" and "&"
// require an integer of 16 or 32 bits. Returns the mark taken, if any.
std::optional<char> take_type_mark(Reader& in) {
  const std::optional<char> c = in.peek();
  if (c && (*c == '#' || *c == '!' || *c == '%' || *c == '&')) {
    in.advance();
    return *c;
  }
  return std::nullopt;
}

template <typename Number>
double scan_decimal(Reader& in) {
  DecimalNumber number;
  in.skip_ignored();
  if (in.take('-')) {
    number.negative = true;
  } else {
    in.take('+');
  }
  read_mantissa(in, number);
  read_exponent(in, number);
  in.skip_ignored();

  double value = 0.0;
  bool overflowed = false;
  if (number.significand != 0) {
    const int point_place = number.digits_before_point != 0 ? number.digits_before_point : -number.zeros_after_point;
    int decimal_exponent = number.exponent + point_place - SIGNIFICANT_DIGITS;
    if (decimal_exponent < MIN_DECIMAL_EXPONENT) decimal_exponent = MIN_DECIMAL_EXPONENT;
    if (decimal_exponent > MAX_DECIMAL_EXPONENT) decimal_exponent = MAX_DECIMAL_EXPONENT;
    const Number product = scale_by_power_of_ten<Number>(padded_significand(number), decimal_exponent);
    overflowed = compare_reals(product, double_overflow_threshold<Number>()) != Ordering::less;
    if (!overflowed) value = round_to_double(product);
  }
  if (number.negative && number.any_digit) value = -value;

  if (const std::optional<char> mark = take_type_mark(in); mark == '%' || mark == '&') {
    const bool integer = !number.has_point && !number.has_exponent && !overflowed;
    const bool in_range = *mark == '%' ? fits(value, -32768.0, 32767.0) : fits(value, -2147483648.0, 2147483647.0);
    if (!integer || !in_range) raise_runtime_error(error::TYPE_MISMATCH);
  }
  if (overflowed) raise_runtime_error(error::OVERFLOW);
  return value;
}

// Hexadecimal or octal: no blanks inside; at most 32 bits, a digit that
// would pass them is consumed and ends the number (the value read so far
// is kept).
double scan_radix(Reader& in, std::uint32_t radix) {
  bool negative = false;
  if (in.take('-')) {
    negative = true;
  } else {
    in.take('+');
  }
  std::uint32_t value = 0;
  while (const std::optional<std::uint32_t> digit = radix_digit(in.peek(), radix)) {
    in.advance();
    if (value > (0xFFFFFFFFU - *digit) / radix) break;
    value = value * radix + *digit;
  }
  if (negative) value = 0U - value;

  const std::optional<char> mark = take_type_mark(in);
  if (mark == '%' && value >= 0x10000U) raise_runtime_error(error::TYPE_MISMATCH);
  if (mark == '&') {
    if (value >= 0x80000000U) raise_runtime_error(error::TYPE_MISMATCH);
    return static_cast<double>(value);
  }
  if (value < 0x10000U) return static_cast<double>(static_cast<std::int16_t>(value));
  return static_cast<double>(static_cast<std::int32_t>(value));
}

}  // namespace

ScanResult scan_number(std::string_view text, std::size_t start, Arithmetic arithmetic) {
  Reader in(text, start);
  in.skip_leading_blanks();
  double value = 0.0;
  if (in.take('&')) {
    if (in.take('H')) {
      value = scan_radix(in, 16);
    } else {
      in.take('O');
      value = scan_radix(in, 8);
    }
  } else {
    value = on_arithmetic(arithmetic, [&]<typename Number>() { return scan_decimal<Number>(in); });
  }
  return ScanResult{value, (start < text.size() ? start : text.size()) + in.consumed()};
}

}  // namespace vortanex
