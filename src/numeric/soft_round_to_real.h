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
  // Nearest even without a branch, as round_word does: the 40 dropped bits
  // plus 2^39 - 1, plus one more when the kept part is odd, carry into bit
  // 40 exactly when they round up.
  const std::uint64_t truncated = x.significand >> 40;
  const std::uint64_t rest = x.significand & ((std::uint64_t{1} << 40) - 1);
  const std::uint64_t kept = truncated + ((rest + ((std::uint64_t{1} << 39) - 1) + (truncated & 1)) >> 40);
  // A carry out of the 24 bits (kept = 2^24) raises the exponent by one and
  // leaves the fraction 0.
  const std::uint32_t field =
      static_cast<std::uint32_t>(x.biased_exponent()) - soft_format::EXPONENT_BIAS + SINGLE_BIAS +
      static_cast<std::uint32_t>(kept >> 24);
  // As on the unit's path: the rounded value's exponent field all ones is
  // the fault.
  if (field >= 0xFF) [[unlikely]] raise_runtime_error(error::OVERFLOW);
  const std::uint32_t sign = x.negative() ? 0x80000000u : 0;
  return std::bit_cast<Real>(sign | (field << 23) | (static_cast<std::uint32_t>(kept) & 0x7FFFFFu));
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
