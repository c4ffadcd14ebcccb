/*
 * Orders two reals: less is tested first, then greater, and whatever remains is equal.
 */
#include "runtime/real.h"

namespace vortanex {

Ordering compare_reals(ExtendedReal left, ExtendedReal right) {
  if (left.bits() < right.bits()) return Ordering::less;
  if (left.bits() > right.bits()) return Ordering::greater;
  return Ordering::equal;  // -0 and +0 compare equal
}

}  // namespace vortanex
