#include "numeric/soft_add.h"

namespace vortanex::soft_parts {

SoftExtended add_other(SoftExtended a, SoftExtended b, bool b_negative) {
  const SoftClass class_a = classify(a);
  const SoftClass class_b = classify(b);
  if (class_a == SoftClass::finite && class_b == SoftClass::finite) {
    Unpacked y = unpack(b);
    y.negative = b_negative;
    return add_finite(unpack(a), y);  // a denormal among them
  }
  if (const auto nan = invalid_or_nan(a, class_a, b, class_b)) return *nan;
  if (class_a == SoftClass::infinity) {
    if (class_b == SoftClass::infinity && a.negative() != b_negative) return soft_format::INDEFINITE;
    return a;
  }
  if (class_b == SoftClass::infinity) return signed_infinity(b_negative);
  // Under round to nearest a sum of zeros is -0 only when both are -0.
  if (class_a == SoftClass::zero && class_b == SoftClass::zero) return signed_zero(a.negative() && b_negative);
  if (class_a == SoftClass::zero) return canonical(b, b_negative);
  return canonical(a, a.negative());
}

}  // namespace vortanex::soft_parts
