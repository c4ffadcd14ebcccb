#pragma once
// Division in the software extended format: the 64-bit quotient of the
// significands and its remainder, which tells the rounding exactly. Inline
// for two normal operands; the rest, and the faults, out of line.
#include <cstdint>

#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

// floor(dividend / divisor) for a quotient known to lie in [2^63, 2^64),
// and the remainder; the dividend is significand x 2^shift.
struct Quotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// Without a 128-bit division, which most machines lack: a double guesses
// the quotient to within 2^14; the exact remainder of that guess, times the
// same reciprocal, corrects it to within one (the correction is off by less
// than 2^-30, and truncated); one step either way settles it. Exact on
// every machine, like the hardware division below where there is one.
inline Quotient divide_significands_estimated(std::uint64_t significand, int shift, std::uint64_t divisor) {
  const Wide dividend = Wide{significand} << shift;
  const double reciprocal = 1.0 / approximate(divisor);  // 2^11 / divisor
  // quotient / 2^11 = significand / 2^11 x reciprocal x 2^(shift - 11).
  const double guess = approximate(significand) * reciprocal * (shift == 64 ? 0x1p53 : 0x1p52);
  const auto first = static_cast<std::uint64_t>(guess < 0x1p53 ? guess : 0x1p53 - 1) << 11;
  // The remainder of the first guess, below 2^78 in magnitude.
  const auto off = static_cast<SignedWide>(dividend - Wide{first} * divisor);
  const double correction = static_cast<double>(static_cast<std::int64_t>(off >> 32)) * reciprocal * 0x1p21;
  // Within one of the quotient, so within [2^63 - 1, 2^64]: as 64 bits it
  // may wrap, which the remainder, taken modulo 2^128, tolerates.
  std::uint64_t quotient = first + static_cast<std::uint64_t>(static_cast<std::int64_t>(correction));
  const Wide wrapped = quotient == 0 ? Wide{divisor} << 64 : 0;  // the guess was 2^64
  auto remainder = static_cast<SignedWide>(dividend - Wide{quotient} * divisor - wrapped);
  const bool over = remainder < 0;
  quotient -= over ? 1 : 0;
  remainder += over ? divisor : 0;
  const bool under = remainder >= static_cast<SignedWide>(divisor);
  quotient += under ? 1 : 0;
  remainder -= under ? divisor : 0;
  return Quotient{quotient, static_cast<std::uint64_t>(remainder)};
}

[[gnu::always_inline]] inline Quotient divide_significands(std::uint64_t significand, int shift, std::uint64_t divisor) {
#if defined(__x86_64__)
  // x86-64 divides 128 bits by 64 in one instruction; the quotient fits,
  // so it cannot trap.
  // The dividend's two words, without a branch on the shift.
  const auto short_of_64 = static_cast<unsigned>(64 - shift);  // 0 or 1
  std::uint64_t quotient = (significand << 63) & -std::uint64_t{short_of_64};
  std::uint64_t remainder = significand >> short_of_64;
  asm("divq %[divisor]" : "+a"(quotient), "+d"(remainder) : [divisor] "r"(divisor) : "cc");
  return Quotient{quotient, remainder};
#else
  return divide_significands_estimated(significand, shift, divisor);
#endif
}

// (The sign as sign_bit gives it.)
[[gnu::always_inline]] inline SoftExtended divide_finite(std::uint32_t sign, Unpacked x, Unpacked y) {
  // Shifted so that the quotient has exactly 64 bits.
  const int shift = x.significand >= y.significand ? 63 : 64;
  const Quotient q = divide_significands(x.significand, shift, y.significand);
  // The quotient's top bit has the weight 2^(x.exponent - y.exponent - shift + 63).
  const int field = x.exponent - y.exponent - shift + 63 + soft_format::EXPONENT_BIAS;
  // What the divisor lacks to the next multiple: the remainder is above
  // half the divisor when it exceeds that, half when it equals it.
  const std::uint64_t other_part = y.significand - q.remainder;
  if (inside_normal_range(field)) [[likely]] {
    // Up above half way, or half way with the quotient odd (the remainder
    // plus one stays below 2^64).
    const bool up = q.remainder + (q.quotient & 1) > other_part;
    return pack_rounded(sign, field, round_word_up(q.quotient, up));
  }
  // Below the quotient's 64 bits: a half (the remainder at least half the
  // divisor) and a sticky bit (a remainder neither 0 nor exactly half).
  const std::uint64_t half_bit = q.remainder >= other_part ? soft_format::INTEGER_BIT : 0;
  const std::uint64_t sticky_bit = q.remainder != 0 && q.remainder != other_part ? 1 : 0;
  return round_normalized(sign != 0, field, (Wide{q.quotient} << 64) | half_bit | sticky_bit);
}

// Either operand not normal: the faults of a zero divisor, and the rest.
SoftExtended divide_other(SoftExtended a, SoftExtended b);

}  // namespace soft_parts

namespace soft {
// Rounded once. A non-zero dividend (a NaN included) over a zero divisor
// raises "Division by zero"; zero over zero is an invalid operation,
// "Overflow".
[[gnu::always_inline]] inline SoftExtended divide(SoftExtended a, SoftExtended b) {
  if (soft_parts::both_normal(a, b)) [[likely]] {
    return soft_parts::divide_finite((a.sign_exponent ^ b.sign_exponent) & soft_format::SIGN_BIT, soft_parts::unpack_normal(a),
                                     soft_parts::unpack_normal(b));
  }
  return soft_parts::divide_other(a, b);
}
}  // namespace soft
}  // namespace vortanex
