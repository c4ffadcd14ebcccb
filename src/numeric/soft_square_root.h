#pragma once
// The correctly rounded square root in the software extended format: the
// integer root of a 128-bit radicand, found exactly, and its remainder.
// Inline for a positive normal operand; the rest, and the fault of a value
// below zero, out of line.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

// x = radicand x 2^(2 * half_exponent), radicand = significand << shift in
// [2^126, 2^128), so that its root has exactly 64 bits.
struct Radicand {
  std::uint64_t significand;  // x's own, normalised
  int shift;                  // 63 or 64
  int half_exponent;
};

inline Radicand radicand_of(Unpacked u) {
  // x = significand x 2^(exponent - 63); the shift makes the rest even.
  const int power = u.exponent - 63;
  const int shift = (power & 1) != 0 ? 63 : 64;
  return Radicand{u.significand, shift, (power - shift) / 2};
}

// The result for a zero, infinite, NaN or unsupported operand, or nothing
// for a positive finite one; a value below zero raises "Illegal function
// call".
std::optional<SoftExtended> special_square_root(SoftExtended x);

// floor(sqrt(n)) of n = significand << shift, and n minus its square: a
// double guesses the root to within 2^13; the exact remainder of that
// guess over twice the guess (a Newton step, whose second-order term is
// below 2^-35) corrects it to within one; one step either way settles it.
struct IntegerRoot {
  std::uint64_t root;
  Wide remainder;
};

inline IntegerRoot integer_root(const Radicand& r) {
  const Wide n = Wide{r.significand} << r.shift;
  // root / 2^11 = sqrt(significand / 2^11 x 2^(shift - 11)).
  const double guess = std::sqrt(approximate(r.significand) * (r.shift == 64 ? 0x1p53 : 0x1p52));
  const double half_reciprocal = 0.5 / guess;  // 2^11 / (2 root)
  const auto first = static_cast<std::uint64_t>(guess < 0x1p53 ? guess : 0x1p53 - 1) << 11;
  // n - first^2, below 2^78 in magnitude.
  const auto off = static_cast<SignedWide>(n - Wide{first} * first);
  const double correction = static_cast<double>(static_cast<std::int64_t>(off >> 32)) * half_reciprocal * 0x1p21;
  const auto step = static_cast<std::int64_t>(correction);
  // The root is below 2^64, and the sum within one of it.
  std::uint64_t root = step > 0 && first > std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(step)
                           ? std::numeric_limits<std::uint64_t>::max()
                           : first + static_cast<std::uint64_t>(step);
  auto remainder = static_cast<SignedWide>(n - Wide{root} * root);
  // (root - 1)^2 = root^2 - 2 root + 1, and (root + 1)^2 = root^2 + 2 root + 1.
  const bool over = remainder < 0;
  remainder += over ? 2 * static_cast<SignedWide>(root) - 1 : 0;
  root -= over ? 1 : 0;
  const bool under = remainder > 2 * static_cast<SignedWide>(root);
  remainder -= under ? 2 * static_cast<SignedWide>(root) + 1 : 0;
  root += under ? 1 : 0;
  return IntegerRoot{root, static_cast<Wide>(remainder)};
}

inline SoftExtended square_root_finite(Unpacked u) {
  const Radicand r = radicand_of(u);
  const IntegerRoot root = integer_root(r);
  // The root's fraction is at least half iff n >= (root + 1/2)^2, that is
  // remainder > root (never equal: the square of a half is not an integer);
  // it is non-zero iff the remainder is. The root's top bit has the weight
  // 2^(half_exponent + 63).
  const std::uint64_t half_bit = root.remainder > root.root ? soft_format::INTEGER_BIT : 0;
  const std::uint64_t sticky_bit = root.remainder != 0 ? 1 : 0;
  return round_normalized(false, r.half_exponent + 63 + soft_format::EXPONENT_BIAS,
                          (Wide{root.root} << 64) | half_bit | sticky_bit);
}

SoftExtended square_root_other(SoftExtended x);

}  // namespace soft_parts

namespace soft {
// Correctly rounded; of -0 it is -0; of a value below zero (-infinity
// included) "Illegal function call".
inline SoftExtended square_root(SoftExtended x) {
  if (soft_parts::is_normal(x) && !x.negative()) [[likely]] {
    return soft_parts::square_root_finite(soft_parts::unpack_normal(x));
  }
  return soft_parts::square_root_other(x);
}
}  // namespace soft
}  // namespace vortanex
