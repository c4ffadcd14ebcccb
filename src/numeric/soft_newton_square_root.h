#pragma once
// The square root of the NO87 arithmetic: a 32-bit first estimate and one
// Newton step, each step rounded to 64 bits, so that the root may be one
// unit off in its last bit.
#include <cmath>
#include <cstdint>

#include "numeric/soft_add.h"
#include "numeric/soft_divide.h"
#include "numeric/soft_square_root.h"

namespace vortanex {
namespace soft_parts {

// The root of significand x 2^(shift - 64) (which is in [2^62, 2^64)),
// rounded to the nearest integer, 32 bits or 2^32. A double guesses the
// integer part r, integers check it; the root is at least r + 1/2 iff the
// value is above r^2 + r (never equal: it would make an odd square even).
inline std::uint64_t nearest_root_32(std::uint64_t significand, int shift) {
  const std::uint64_t whole = significand >> (64 - shift);
  // The double's root is within 2^-22 of the true one: one step either way.
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(whole)));
  root -= Wide{root} * root > whole ? 1 : 0;
  root += Wide{root + 1} * (root + 1) <= whole ? 1 : 0;
  const Wide half_way = (Wide{root} * root + root) << (64 - shift);
  return half_way < significand ? root + 1 : root;
}

inline SoftExtended newton_square_root_finite(SoftExtended x, Unpacked u) {
  // The estimate: the root rounded to 32 significant bits,
  // estimate_bits x 2^32 x 2^half_exponent (2^32 when it rounded up to a
  // power of two).
  const Radicand r = radicand_of(u);
  const std::uint64_t estimate_bits = nearest_root_32(r.significand, r.shift);
  const bool carried = estimate_bits >> 32 != 0;
  const SoftExtended estimate{
      carried ? soft_format::INTEGER_BIT : estimate_bits << 32,
      static_cast<std::uint16_t>(r.half_exponent + 63 + (carried ? 1 : 0) + soft_format::EXPONENT_BIAS)};
  // (estimate + x / estimate) / 2: the sum is positive and far inside the
  // normal range (a root's exponent is about half the operand's), so
  // halving it only lowers the exponent.
  SoftExtended root = soft::add(estimate, soft::divide(x, estimate));
  --root.sign_exponent;
  return root;
}

}  // namespace soft_parts

namespace soft {
// NO87: from a 32-bit first estimate e (the root rounded to nearest at 32
// significant bits) and one Newton step, (e + x / e) / 2, the quotient and
// the sum each rounded to 64 bits, which leaves the root at most one unit
// of its last bit away from the correctly rounded one. The same faults.
inline SoftExtended newton_square_root(SoftExtended x) {
  if (soft_parts::is_normal(x) && !x.negative()) [[likely]] {
    return soft_parts::newton_square_root_finite(x, soft_parts::unpack_normal(x));
  }
  if (const auto special = soft_parts::special_square_root(x)) return *special;
  return soft_parts::newton_square_root_finite(x, soft_parts::unpack(x));  // a positive denormal
}
}  // namespace soft
}  // namespace vortanex
