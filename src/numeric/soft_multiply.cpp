/*
 * Settles the products the inline path leaves out: a finite pair with a denormal still takes the
 * exact product, other pairs go by class.
 */
#include "numeric/soft_multiply.h"

namespace vortanex::soft_parts {

SoftExtended multiply_other(SoftExtended a, SoftExtended b) {
  const SoftClass class_a = classify(a);
  const SoftClass class_b = classify(b);
  const bool negative = a.negative() != b.negative();
  if (class_a == SoftClass::finite && class_b == SoftClass::finite) {
    return multiply_finite(sign_bit(negative), unpack(a), unpack(b));  // a denormal among them
  }
  // Before the infinity test, or a NaN times an infinity would come out infinite.
  if (const auto nan = invalid_or_nan(a, class_a, b, class_b)) return *nan;
  if (class_a == SoftClass::infinity || class_b == SoftClass::infinity) {
    if (class_a == SoftClass::zero || class_b == SoftClass::zero) return soft_format::INDEFINITE;
    return signed_infinity(negative);
  }
  return signed_zero(negative);
}

}  // namespace vortanex::soft_parts
