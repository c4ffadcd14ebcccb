#pragma once
// The store rule. Part of real.h (include that); inline because the value
// must stay in the unit's registers: handing an ExtendedReal to a function
// goes through memory, and reloading an 80-bit store stalls some units for
// longer than the whole operation.
#include <cmath>
#include <limits>

#include "runtime/real.h"

namespace vortanex {

namespace store_rule {
// Half-way between the largest Real and 2^128: from here on, rounding to 24
// bits gives 2^128, which no Real holds.
inline constexpr long double OVERFLOW_THRESHOLD = 0x1p128L - 0x1p103L;
static_assert(OVERFLOW_THRESHOLD ==
              (static_cast<long double>(std::numeric_limits<Real>::max()) + 0x1p128L) / 2);
}  // namespace store_rule

inline Real round_to_real(ExtendedReal x) {
  const long double value = x.bits();
  // Written so that a NaN, which no operation of the model produces, would
  // fault as an invalid operation rather than be stored.
  if (!(std::fabs(value) < store_rule::OVERFLOW_THRESHOLD)) [[unlikely]] {
    raise_runtime_error(error::OVERFLOW);
  }
  // One conversion rounds once, to nearest even, subnormals included (the
  // x87 store to single precision).
  return static_cast<Real>(value);
}

inline double round_to_double(ExtendedReal x) { return static_cast<double>(x.bits()); }

}  // namespace vortanex
