#pragma once
// Stores from the software extended format: to single precision (the store
// rule, in its x87 and NO87 forms) and to double precision. Inline for a
// normal value whose Real is normal; the rest out of line.
#include <bit>
#include <cstdint>

#include "numeric/message_number.h"
#include "numeric/real_type.h"
#include "numeric/runtime_error.h"
#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

inline constexpr int SINGLE_BIAS = 127;
// Exponent fields of the values whose Real is normal (or overflows).
inline constexpr unsigned SINGLE_NORMAL_LOW = soft_format::EXPONENT_BIAS - 126;
inline constexpr unsigned SINGLE_NORMAL_HIGH = soft_format::EXPONENT_BIAS + 127;

// Zeros, subnormal Reals, infinities, NaNs: the unit's store. NO87 stores
// a tiny value and -0 as +0.
Real round_to_real_other(SoftExtended x);
Real round_to_real_other_no87(SoftExtended x);

// A normal value whose Real is normal, or overflows.
[[gnu::always_inline]] inline bool single_fast_path(SoftExtended x) {
  return x.biased_exponent() - SINGLE_NORMAL_LOW <= SINGLE_NORMAL_HIGH - SINGLE_NORMAL_LOW &&
         (x.significand >> 63) != 0;
}

[[gnu::always_inline]] inline Real round_normal_to_real(SoftExtended x) {
  // Nearest even without a branch, as round_word does: the significand
  // plus 2^39 - 1, plus one more when the kept part is odd, carries into
  // bit 40 exactly when the 40 dropped bits round up. A carry out of the
  // top leaves 2^24 kept.
  const std::uint64_t bias = ((std::uint64_t{1} << 39) - 1) + ((x.significand >> 40) & 1);
  const std::uint64_t sum = x.significand + bias;
  const std::uint64_t kept = (sum >> 40) | (std::uint64_t{sum < bias} << 24);
  // kept (2^23 to 2^24) added to the exponent field less one: its integer
  // bit completes the field, and a carry to 2^24 raises it once more with
  // the fraction 0.
  const std::uint32_t bits = ((static_cast<std::uint32_t>(x.biased_exponent()) - soft_format::EXPONENT_BIAS +
                               SINGLE_BIAS - 1)
                              << 23) +
                             static_cast<std::uint32_t>(kept);
  // As on the unit's path: the rounded value's exponent field all ones is
  // the fault.
  if (bits >= 0x7F800000u) [[unlikely]] raise_runtime_error(error::OVERFLOW);
  return std::bit_cast<Real>(bits | (static_cast<std::uint32_t>(x.sign_exponent & soft_format::SIGN_BIT) << 16));
}

}  // namespace soft_parts

namespace soft {
// The store rule: one rounding to single precision; a magnitude that
// rounds to 2^128 or more, an infinity or a NaN raises "Overflow".
[[gnu::always_inline]] inline Real round_to_real(SoftExtended x) {
  if (soft_parts::single_fast_path(x)) [[likely]] return soft_parts::round_normal_to_real(x);
  return soft_parts::round_to_real_other(x);
}
// NO87: the same, except that a magnitude below 2^-149 and a negative zero
// store as +0.
[[gnu::always_inline]] inline Real round_to_real_no87(SoftExtended x) {
  if (soft_parts::single_fast_path(x)) [[likely]] return soft_parts::round_normal_to_real(x);
  return soft_parts::round_to_real_other_no87(x);
}
// One rounding to double precision, without any fault: an overflow gives
// an infinity and a NaN stays one, as the unit's store does.
double round_to_double(SoftExtended x);
}  // namespace soft
}  // namespace vortanex
