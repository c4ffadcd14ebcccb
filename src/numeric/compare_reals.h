#pragma once
// Comparison. Part of real.h (include that); inline for the reason given in
// round_to_real.h.
#include <concepts>

#include "numeric/ordering.h"
#include "numeric/real.h"

namespace vortanex {

#if VORTANEX_HAS_X87
// Numeric order; -0 and +0 are equal.
inline Ordering compare_reals(ExtendedReal left, ExtendedReal right) {
  if (left.bits() < right.bits()) return Ordering::less;
  if (left.bits() > right.bits()) return Ordering::greater;
  return Ordering::equal;
}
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
