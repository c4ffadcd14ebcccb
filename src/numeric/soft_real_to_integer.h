#pragma once
// Conversion from the software extended format to 16- and 32-bit integers:
// the nearest integer, ties to even, then the range test on the rounded
// value (outside it, or an infinity or a NaN, is an invalid operation,
// "Overflow"). Inline for a normal value of magnitude below 2^31; the
// rest out of line.
#include <cstdint>
#include <limits>
#include <optional>

#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

// The nearest integer of any value, or nothing for an infinity, a NaN or a
// magnitude of 2^62 or more (beyond every range tested here).
std::optional<std::int64_t> nearest_integer_other(SoftExtended x);

template <typename Integer>
Integer round_to_integer(SoftExtended x) {
  const int exponent = static_cast<int>(x.biased_exponent()) - soft_format::EXPONENT_BIAS;
  std::int64_t rounded;
  if (exponent <= 30 && exponent >= -soft_format::EXPONENT_BIAS + 1 && (x.significand >> 63) != 0) [[likely]] {
    std::uint64_t magnitude = 0;  // below 1/2 it rounds to 0
    if (exponent >= 0) {
      // value = significand / 2^(63 - exponent): 33 to 63 fraction bits.
      const int dropped = 63 - exponent;
      const std::uint64_t whole = x.significand >> dropped;
      const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
      const std::uint64_t rest = x.significand & ((half << 1) - 1);
      magnitude = whole + (rounds_up(rest, half, (whole & 1) != 0) ? 1 : 0);
    } else if (exponent == -1) {
      magnitude = x.significand != soft_format::INTEGER_BIT ? 1 : 0;  // 1/2 itself goes to the even 0
    }
    rounded = x.negative() ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  } else {
    const std::optional<std::int64_t> other = nearest_integer_other(x);
    if (!other) [[unlikely]] raise_runtime_error(error::OVERFLOW);
    rounded = *other;
  }
  if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
      [[unlikely]] {
    raise_runtime_error(error::OVERFLOW);
  }
  return static_cast<Integer>(rounded);
}

}  // namespace soft_parts

namespace soft {
inline std::int16_t real_to_integer(SoftExtended x) { return soft_parts::round_to_integer<std::int16_t>(x); }
inline std::int32_t real_to_integer32(SoftExtended x) { return soft_parts::round_to_integer<std::int32_t>(x); }
}  // namespace soft
}  // namespace vortanex
