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

// The operations, each in its own header (software_arithmetic.h gathers
// them): soft_widen.h, soft_add.h (add, subtract), soft_multiply.h,
// soft_divide.h, soft_square_root.h, soft_newton_square_root.h (NO87),
// soft_round_to_real.h (the stores), soft_real_to_integer.h,
// soft_compare.h. The common case (normal operands and results) is inline;
// the rest is out of line.
namespace soft {
constexpr SoftExtended negate(SoftExtended a) {
  a.sign_exponent ^= soft_format::SIGN_BIT;
  return a;
}
}  // namespace soft
}  // namespace vortanex
