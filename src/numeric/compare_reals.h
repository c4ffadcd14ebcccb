#pragma once
// Comparison. Part of real.h (include that); inline for the reason given in
// round_to_real.h.
#include <concepts>

#include "numeric/host_machine.h"
#include "numeric/ordering.h"
#include "numeric/real_type.h"

namespace vortanex {

#if VORTANEX_HAS_X87
namespace hardware {
// Numeric order of two of the unit's values; -0 and +0 are equal.
inline Ordering compare(long double left, long double right) {
  if (left < right) return Ordering::less;
  if (left > right) return Ordering::greater;
  return Ordering::equal;
}
}  // namespace hardware
#endif

// Two Reals as they are: the same order, without widening them first, on
// every arithmetic.
template <std::same_as<Real> R>
Ordering compare_reals(R left, R right) {
  if (left < right) return Ordering::less;
  if (left > right) return Ordering::greater;
  return Ordering::equal;
}

// Beyond the limit, not at it: a loop counter past its limit ends the loop,
// the time past the run length ends the run.
template <std::same_as<Real> R>
bool passed_limit(R value, R limit) {
  return compare_reals(value, limit) == Ordering::greater;
}

}  // namespace vortanex
