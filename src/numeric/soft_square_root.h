#pragma once
// The correctly rounded square root in the software extended format: the
// nearest integer root of a 128-bit radicand, found exactly.
// Inline for a positive normal operand; the rest, and the fault of a value
// below zero, out of line.
#include <bit>
#include <cmath>
#include <cstdint>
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

[[gnu::always_inline]] inline Radicand radicand_of(Unpacked u) {
  // x = significand x 2^(exponent - 63); the shift makes the rest even.
  // (Without a branch: the parity follows no pattern.)
  const int power = u.exponent - 63;
  const int shift = 64 - (power & 1);
  return Radicand{u.significand, shift, (power - shift) >> 1};
}

// The result for a zero, infinite, NaN or unsupported operand, or nothing
// for a positive finite one; a value below zero raises "Illegal function
// call".
std::optional<SoftExtended> special_square_root(SoftExtended x);

// The root of n = significand << shift rounded to the nearest integer:
// in [2^63, 2^64), since n < (2^64 - 1/2)^2, and never a tie, since the
// square of a half is not an integer, so that it is the correctly rounded
// significand. A double guesses the root to within 2^13; a Newton step
// from it (the exact remainder of the guess over twice the guess, whose
// second-order term is below 2^-35), rounded, is within 1/2 + 2^-30 of the
// root; the remainder of that candidate c tells which of c - 1, c, c + 1
// is nearest: c + 1 when n > c^2 + c, c - 1 when n <= c^2 - c.
[[gnu::always_inline]] inline std::uint64_t nearest_root(const Radicand& r) {
  // n and the scale 2^(shift - 11) made without a branch on the shift.
  const auto odd = static_cast<std::uint64_t>(64 - r.shift);
  const Wide n = (Wide{r.significand >> odd} << 64) | ((r.significand << 63) & -odd);
  const double scale = std::bit_cast<double>((1023 + 53 - odd) << 52);
  // guess = root / 2^11 = sqrt(significand / 2^11 x 2^(shift - 11)), at most 2^53.
  const double guess = std::sqrt(approximate(r.significand) * scale);
  const double newton_scale = 0x1p20 / guess;  // 2^32 / (2 root)
  auto guess_bits = static_cast<std::int64_t>(guess);
  guess_bits -= guess_bits >> 53;  // 2^53 itself as 2^53 - 1
  const std::uint64_t first = static_cast<std::uint64_t>(guess_bits) << 11;
  // n - first^2, below 2^78 in magnitude; its top 46 bits are enough.
  const auto off = static_cast<SignedWide>(n - Wide{first} * first);
  const double correction = static_cast<double>(static_cast<std::int64_t>(off >> 32)) * newton_scale;
  // Rounded to nearest by truncating a positive value (|correction| < 2^14).
  const std::int64_t step = static_cast<std::int64_t>(correction + (0x1p15 + 0.5)) - (std::int64_t{1} << 15);
  std::uint64_t candidate = first + static_cast<std::uint64_t>(step);
  candidate -= candidate == 0 ? 1 : 0;  // 2^64, wrapped: 2^64 - 1 is as near
  const auto remainder = static_cast<SignedWide>(n - Wide{candidate} * candidate);
  const auto reach = static_cast<SignedWide>(candidate);
  // Only a root within 2^-30 of a half way point needs the change, so a
  // branch lets the processor go on with the candidate meanwhile.
  if (remainder > reach) [[unlikely]] return candidate + 1;
  if (remainder <= -reach) [[unlikely]] return candidate - 1;
  return candidate;
}

// The root's exponent field: that of its top bit, 2^(half_exponent + 63);
// the root of any finite value is normal.
[[gnu::always_inline]] inline SoftExtended square_root_finite(Unpacked u) {
  const Radicand r = radicand_of(u);
  return SoftExtended{nearest_root(r), static_cast<std::uint16_t>(r.half_exponent + 63 + soft_format::EXPONENT_BIAS)};
}

SoftExtended square_root_other(SoftExtended x);

}  // namespace soft_parts

namespace soft {
// Correctly rounded; of -0 it is -0; of a value below zero (-infinity
// included) "Illegal function call".
[[gnu::always_inline]] inline SoftExtended square_root(SoftExtended x) {
  if (soft_parts::is_normal(x) && !x.negative()) [[likely]] {
    return soft_parts::square_root_finite(soft_parts::unpack_normal(x));
  }
  return soft_parts::square_root_other(x);
}
}  // namespace soft
}  // namespace vortanex
