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
    return round_top_two(x.negative, x.exponent + 1 + soft_format::EXPONENT_BIAS, larger + smaller);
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
// words, which compilers handle better than 128-bit integers.
[[gnu::always_inline]] inline SoftExtended add_normal(SoftExtended a, SoftExtended b, bool b_negative) {
  const std::uint64_t field_a = a.biased_exponent();
  const std::uint64_t field_b = b.biased_exponent();
  // The larger magnitude first, chosen by masks rather than branches.
  const bool swap = ((Wide{field_b} << 64) | b.significand) > ((Wide{field_a} << 64) | a.significand);
  const std::uint64_t swap_mask = -std::uint64_t{swap};
  const std::uint64_t larger = a.significand ^ ((a.significand ^ b.significand) & swap_mask);
  const std::uint64_t smaller = a.significand ^ b.significand ^ larger;
  const std::uint64_t field = field_a ^ ((field_a ^ field_b) & swap_mask);
  const std::uint64_t distance = field - (field_a ^ field_b ^ field);
  if (distance >= 64) [[unlikely]] return add_other(a, b, b_negative);
  const bool negative = swap ? b_negative : a.negative();
  // The smaller aligned: the part that overlaps the larger, and the word
  // below it.
  const std::uint64_t overlap = smaller >> distance;
  const std::uint64_t below = (smaller << ((64 - distance) & 63)) & -std::uint64_t{distance != 0};
  // larger:0 plus overlap:below, or minus it (its two's complement: the
  // high word's complement, plus one when the low word is 0).
  const std::uint64_t minus = -std::uint64_t{a.negative() != b_negative};
  const std::uint64_t low = (below ^ minus) - minus;
  const std::uint64_t high = larger + ((overlap ^ minus) + (minus & std::uint64_t{below == 0}));
  const std::uint64_t carry = std::uint64_t{high < larger} & ~minus;
  // The 129-bit sum halved, its lowest bit kept as a sticky bit (far below
  // the rounding position, and 0 whenever the result can be exact), so that
  // its top bit is at 127 (a carry), 126, or lower after cancellation.
  const std::uint64_t half_high = (carry << 63) | (high >> 1);
  const std::uint64_t half_low = (high << 63) | (low >> 1) | (low & 1);
  if (half_high == 0) [[unlikely]] {
    // Cancellation of 63 bits or more, exact or to zero.
    if ((high | low) == 0) return signed_zero(false);  // exact cancellation gives +0
    return add_other(a, b, b_negative);
  }
  const int zeros = std::countl_zero(half_high);
  const std::uint64_t kept = (half_high << zeros) | ((half_low >> 1) >> (63 - zeros));
  return round_words(negative, static_cast<int>(field) + 1 - zeros, kept, half_low << zeros);
}

[[gnu::always_inline]] inline SoftExtended add_with_sign(SoftExtended a, SoftExtended b, bool b_negative) {
  if (is_normal(a) && is_normal(b)) [[likely]] return add_normal(a, b, b_negative);
  return add_other(a, b, b_negative);
}

}  // namespace soft_parts

namespace soft {
// Rounded once to 64 bits, to nearest even; an exact zero sum is +0 unless
// both are -0; infinities of opposite signs give the indefinite NaN.
[[gnu::always_inline]] inline SoftExtended add(SoftExtended a, SoftExtended b) { return soft_parts::add_with_sign(a, b, b.negative()); }
// A NaN b is passed on with its own sign, as the unit does.
[[gnu::always_inline]] inline SoftExtended subtract(SoftExtended a, SoftExtended b) {
  return soft_parts::add_with_sign(a, b, !b.negative());
}
}  // namespace soft
}  // namespace vortanex
