/*
 * Rounds the values that round_to_integer's inline path passes over, leaving the range test to
 * that caller.
 */
#include "numeric/soft_real_to_integer.h"

namespace vortanex::soft_parts {

std::optional<std::int64_t> nearest_integer_other(SoftExtended x) {
  const SoftClass x_class = classify(x);
  if (x_class == SoftClass::zero) return 0;
  if (x_class != SoftClass::finite) return std::nullopt;
  const Unpacked u = unpack(x);
  if (u.exponent >= 62) return std::nullopt;
  if (u.exponent < -1) return 0;  // below 1/2
  // value = significand / 2^(63 - exponent): 1 to 64 fraction bits.
  const int dropped = 63 - u.exponent;
  // Wide, since dropped reaches 64 at exponent -1, too far for a 64-bit shift.
  const Wide significand = u.significand;
  const auto whole = static_cast<std::uint64_t>(significand >> dropped);
  const Wide half = Wide{1} << (dropped - 1);
  const Wide rest = significand & ((half << 1) - 1);
  // 2.5 has exponent 1: dropped is 62, whole 2, rest equals half, and the tie stays at 2.
  const auto magnitude = static_cast<std::int64_t>(whole + (rounds_up(rest, half, (whole & 1) != 0) ? 1 : 0));
  return u.negative ? -magnitude : magnitude;
}

}  // namespace vortanex::soft_parts
