#pragma once
// Comparison in the software extended format.
#include "numeric/ordering.h"
#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

// Magnitudes in order: exponent fields 0 and 1 have the same scale, and an
// integer bit set in field 0 (a pseudo-denormal) counts as in field 1, so
// (field, significand) with field 0 read as 1 orders every value the unit
// computes with, infinities included.
inline Wide magnitude_key(SoftExtended x) {
  const unsigned field = x.biased_exponent() == 0 ? 1 : x.biased_exponent();
  return (Wide{field} << 64) | x.significand;
}

constexpr bool is_unordered(SoftClass c) {
  return c == SoftClass::quiet_nan || c == SoftClass::signaling_nan || c == SoftClass::unsupported;
}

}  // namespace soft_parts

namespace soft {
// Numeric order, -0 equal to +0; a NaN (or an unsupported encoding) is
// unordered, which answers equal, as the unit's comparisons do.
inline Ordering compare(SoftExtended left, SoftExtended right) {
  const SoftClass left_class = classify(left);
  const SoftClass right_class = classify(right);
  if (soft_parts::is_unordered(left_class) || soft_parts::is_unordered(right_class)) return Ordering::equal;
  if (left_class == SoftClass::zero && right_class == SoftClass::zero) return Ordering::equal;
  const bool left_negative = left.negative() && left_class != SoftClass::zero;
  const bool right_negative = right.negative() && right_class != SoftClass::zero;
  if (left_negative != right_negative) return left_negative ? Ordering::less : Ordering::greater;
  const soft_parts::Wide left_key = soft_parts::magnitude_key(left);
  const soft_parts::Wide right_key = soft_parts::magnitude_key(right);
  if (left_key == right_key) return Ordering::equal;
  // Among negative values the larger magnitude is the smaller value.
  return (left_key < right_key) != left_negative ? Ordering::less : Ordering::greater;
}
}  // namespace soft
}  // namespace vortanex
