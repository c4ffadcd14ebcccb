#pragma once
// The store rule on the x87 unit. Part of real.h (include that); inline
// because the value must stay in the unit's registers: handing an
// ExtendedReal to a function goes through memory, and reloading an 80-bit
// store stalls some units for longer than the whole operation.
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/message_number.h"
#include "numeric/real_type.h"
#include "numeric/runtime_error.h"
#include "numeric/x87_unit.h"

namespace vortanex {

namespace detail {
// Half-way between the largest Real and 2^128: from here on, rounding to 24
// bits gives 2^128, which no Real holds.
inline constexpr long double OVERFLOW_THRESHOLD = 0x1p128L - 0x1p103L;
static_assert(OVERFLOW_THRESHOLD ==
              (static_cast<long double>(std::numeric_limits<Real>::max()) + 0x1p128L) / 2);
// The exponent field of a Real's bit pattern: all ones for an infinity or
// a NaN.
inline constexpr std::uint32_t SINGLE_EXPONENT_FIELD = 0x7F800000u;
}  // namespace detail

namespace hardware {

inline Real round_to_real(long double value) {
  // Under round-to-nearest (the unit's mode), a value of magnitude below
  // OVERFLOW_THRESHOLD rounds to a finite Real and one at or beyond it to an
  // infinity; a NaN, which no operation of the model produces, stays a NaN.
  // So the test is on the exponent field of the rounded value: all ones is
  // the fault. The probe is a copy (fsts leaves the value on the stack), so
  // the store proper below does not wait for the test, and nothing reaches
  // the destination when it fails.
  const std::uint32_t probe = x87::single_precision_probe(value);
  if ((probe & detail::SINGLE_EXPONENT_FIELD) == detail::SINGLE_EXPONENT_FIELD) [[unlikely]] {
    raise_runtime_error(error::OVERFLOW);
  }
  // One conversion rounds once, to nearest even, subnormals included (the
  // x87 store to single precision).
  return static_cast<Real>(value);
}

inline double round_to_double(long double value) { return static_cast<double>(value); }

}  // namespace hardware
}  // namespace vortanex
