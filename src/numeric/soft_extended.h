#pragma once
// The extended format in software: the same numbers, bit for bit, as the
// x87 unit holds in its 80-bit registers, and the operations on them, for
// machines without such a unit. Nothing here uses long double.
//
// Every operation gives what the unit gives under the program's control
// settings (64-bit precision, round to nearest even, every fault masked and
// found by explicit tests): gradual underflow to denormals, infinities on
// overflow, the unit's rules for NaN operands and its "indefinite" NaN for
// invalid operations and for the encodings it no longer supports. Faults are
// raised where the unit's path raises them, with the same error.
#include <cstdint>

#include "numeric/ordering.h"
#include "numeric/real_type.h"

namespace vortanex {

// One 80-bit value: a sign, a 15-bit biased exponent and a 64-bit
// significand whose top bit is the explicit integer bit. Equality is of the
// bit pattern (so -0 and +0 differ, and a NaN equals itself).
struct SoftExtended {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;  // bit 15 the sign, bits 0-14 the exponent

  constexpr bool negative() const { return (sign_exponent & 0x8000u) != 0; }
  constexpr unsigned biased_exponent() const { return sign_exponent & 0x7FFFu; }
  friend constexpr bool operator==(SoftExtended, SoftExtended) = default;
};

namespace soft_format {
inline constexpr int EXPONENT_BIAS = 16383;
inline constexpr unsigned MAX_EXPONENT_FIELD = 0x7FFF;  // infinities and NaNs
inline constexpr std::uint16_t SIGN_BIT = 0x8000;
inline constexpr std::uint64_t INTEGER_BIT = std::uint64_t{1} << 63;
inline constexpr std::uint64_t QUIET_BIT = std::uint64_t{1} << 62;
// What the unit gives for an invalid operation whose operands are not NaNs.
inline constexpr SoftExtended INDEFINITE{INTEGER_BIT | QUIET_BIT, 0xFFFF};
inline constexpr SoftExtended POSITIVE_INFINITY{INTEGER_BIT, MAX_EXPONENT_FIELD};
}  // namespace soft_format

enum class SoftClass {
  zero,
  finite,         // normal, denormal or pseudo-denormal: a value the unit computes with
  infinity,
  quiet_nan,
  signaling_nan,
  unsupported,    // unnormal, pseudo-infinity, pseudo-NaN: invalid as an operand
};

constexpr SoftClass classify(SoftExtended x) {
  using namespace soft_format;
  const unsigned exponent = x.biased_exponent();
  const bool integer_bit = (x.significand & INTEGER_BIT) != 0;
  if (exponent == 0) return x.significand == 0 ? SoftClass::zero : SoftClass::finite;
  if (!integer_bit) return SoftClass::unsupported;
  if (exponent != MAX_EXPONENT_FIELD) return SoftClass::finite;
  if ((x.significand & ~INTEGER_BIT) == 0) return SoftClass::infinity;
  return (x.significand & QUIET_BIT) != 0 ? SoftClass::quiet_nan : SoftClass::signaling_nan;
}

// The operations. The x87-exact ones are the unit's; the two marked NO87
// are the variant of the software arithmetic that the NO87 environment entry
// selects.
namespace soft {

// Exact (a signaling NaN is quieted, as the unit's load does).
SoftExtended widen(Real value);
SoftExtended widen(double value);

SoftExtended add(SoftExtended a, SoftExtended b);
SoftExtended subtract(SoftExtended a, SoftExtended b);
SoftExtended multiply(SoftExtended a, SoftExtended b);
// A non-zero dividend (a NaN included) over a zero divisor raises "Division
// by zero"; zero over zero is an invalid operation, "Overflow".
SoftExtended divide(SoftExtended a, SoftExtended b);
constexpr SoftExtended negate(SoftExtended a) {
  a.sign_exponent ^= soft_format::SIGN_BIT;
  return a;
}

// Correctly rounded; of -0 it is -0; of a value below zero (-infinity
// included) "Illegal function call".
SoftExtended square_root(SoftExtended x);
// NO87: from a 32-bit first estimate e (the root rounded down to 32
// significant bits) and one Newton step, (e + x / e) / 2, the quotient and
// the sum each rounded to 64 bits. The same faults.
SoftExtended newton_square_root(SoftExtended x);

// The store rule: one rounding to single precision; a magnitude that
// rounds to 2^128 or more, an infinity or a NaN raises "Overflow".
Real round_to_real(SoftExtended x);
// NO87: the same, except that a magnitude below 2^-149 and a negative zero
// store as +0.
Real round_to_real_no87(SoftExtended x);
// One rounding to double precision, without any fault: an overflow gives
// an infinity and a NaN stays one, as the unit's store does.
double round_to_double(SoftExtended x);

// The nearest integer, ties to even; a result outside the integer's range,
// an infinity or a NaN raises "Overflow".
std::int16_t real_to_integer(SoftExtended x);
std::int32_t real_to_integer32(SoftExtended x);

// Numeric order, -0 equal to +0; a NaN (or an unsupported encoding) is
// unordered, which answers equal, as the unit's comparisons do.
Ordering compare(SoftExtended left, SoftExtended right);

}  // namespace soft
}  // namespace vortanex
