#pragma once
// Addition and subtraction in the software extended format. Inline for
// two normal operands; the rest (zeros, denormals, infinities, NaNs) out
// of line.
#include <bit>
#include <utility>

#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

// x + y for non-zero finite values.
inline SoftExtended add_finite(Unpacked x, Unpacked y) {
  if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
    std::swap(x, y);
  }
  // x is the larger magnitude. Both significands sit one bit below the top
  // of 128, with 63 bits of room below them; the smaller is aligned to the
  // larger, and what falls off the end leaves a sticky bit, far enough below
  // the rounding position that the difference still rounds right.
  const Wide larger = Wide{x.significand} << 63;
  Wide smaller = Wide{y.significand} << 63;
  const int distance = x.exponent - y.exponent;
  if (distance >= 127) {
    smaller = 1;
  } else if (distance > 0) {
    const bool lost = (smaller & ((Wide{1} << distance) - 1)) != 0;
    smaller = (smaller >> distance) | (lost ? 1 : 0);
  }
  if (x.negative == y.negative) {
    return round_top_two(sign_bit(x.negative), x.exponent + 1 + soft_format::EXPONENT_BIAS, larger + smaller);
  }
  const Wide difference = larger - smaller;
  if (difference == 0) return signed_zero(false);  // exact cancellation gives +0
  return round_to_extended(x.negative, x.exponent + 1, difference);
}

// a + b with b's sign taken as `b_negative`, when either is not normal (or
// in add_normal's rare cases).
SoftExtended add_other(SoftExtended a, SoftExtended b, bool b_negative);

// The same as add_finite for two normal values less than 64 places apart
// (those further apart are rare), with no branch on the operands' signs or
// sizes, which follow no pattern a branch predictor could learn. In 64-bit
// words, which compilers handle better than 128-bit integers. b's sign and
// exponent field are b_sign_exponent (its own, or with the sign turned to
// subtract): the larger's are the result's before normalising.
[[gnu::always_inline]] inline SoftExtended add_normal(SoftExtended a, SoftExtended b, std::uint32_t b_sign_exponent) {
  using soft_format::SIGN_BIT;
  const std::uint32_t sign_exponent_a = a.sign_exponent;
  const std::uint64_t field_a = sign_exponent_a & ~std::uint32_t{SIGN_BIT};
  const std::uint64_t field_b = b_sign_exponent & ~std::uint32_t{SIGN_BIT};
  // The larger magnitude first, chosen by masks rather than branches.
  const bool swap = ((Wide{field_b} << 64) | b.significand) > ((Wide{field_a} << 64) | a.significand);
  const std::uint64_t swap_mask = -std::uint64_t{swap};
  const std::uint64_t exchanged = (a.significand ^ b.significand) & swap_mask;
  const std::uint64_t larger = a.significand ^ exchanged;
  const std::uint64_t smaller = b.significand ^ exchanged;
  const std::uint32_t signs_differ = sign_exponent_a ^ b_sign_exponent;
  const std::uint32_t larger_sign_exponent = sign_exponent_a ^ (signs_differ & static_cast<std::uint32_t>(swap_mask));
  const std::uint64_t distance = ((field_a - field_b) ^ swap_mask) - swap_mask;
  if (distance >= 64) [[unlikely]] return add_other(a, b, (b_sign_exponent & SIGN_BIT) != 0);
  // Both in 128 bits with their top bit at 126 before the alignment, as in
  // add_finite; with 63 bits of room below, nothing falls off, so the sum or
  // difference is exact. Its top bit is at 127 (a carry), 126, or lower
  // after cancellation.
  const std::uint64_t larger_high = larger >> 1;
  const std::uint64_t larger_low = larger << 63;
  const std::uint64_t smaller_high = (smaller >> 1) >> distance;
  const std::uint64_t smaller_low = smaller << (63 - distance);
  // larger - smaller as ~(~larger + smaller): the same addition either way.
  const std::uint64_t minus = -std::uint64_t{(signs_differ & SIGN_BIT) != 0};
  const std::uint64_t low_sum = (larger_low ^ minus) + smaller_low;
  const std::uint64_t high_sum = (larger_high ^ minus) + smaller_high + (low_sum < smaller_low ? 1 : 0);
  const std::uint64_t low = low_sum ^ minus;
  const std::uint64_t high = high_sum ^ minus;
  if (high == 0) [[unlikely]] {
    // Cancellation of 63 bits or more, exact or to zero.
    if (low == 0) return signed_zero(false);  // exact cancellation gives +0
    return add_other(a, b, (b_sign_exponent & SIGN_BIT) != 0);
  }
  const int zeros = std::countl_zero(high);
  const std::uint64_t kept = (high << zeros) | ((low >> 1) >> (63 - zeros));
  const int field = static_cast<int>(larger_sign_exponent & ~std::uint32_t{SIGN_BIT}) + 1 - zeros;
  return round_words(larger_sign_exponent & SIGN_BIT, field, kept, low << zeros);
}

// a + b with b's sign and exponent field taken as b_sign_exponent.
[[gnu::always_inline]] inline SoftExtended add_with_sign(SoftExtended a, SoftExtended b, std::uint32_t b_sign_exponent) {
  if (both_normal(a, b)) [[likely]] return add_normal(a, b, b_sign_exponent);
  return add_other(a, b, (b_sign_exponent & soft_format::SIGN_BIT) != 0);
}

}  // namespace soft_parts

namespace soft {
// Rounded once to 64 bits, to nearest even; an exact zero sum is +0 unless
// both are -0; infinities of opposite signs give the indefinite NaN.
[[gnu::always_inline]] inline SoftExtended add(SoftExtended a, SoftExtended b) {
  return soft_parts::add_with_sign(a, b, b.sign_exponent);
}
// A NaN b is passed on with its own sign, as the unit does.
[[gnu::always_inline]] inline SoftExtended subtract(SoftExtended a, SoftExtended b) {
  return soft_parts::add_with_sign(a, b, b.sign_exponent ^ soft_format::SIGN_BIT);
}
}  // namespace soft
}  // namespace vortanex
