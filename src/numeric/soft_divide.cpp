#include "numeric/soft_divide.h"

#include "numeric/message_number.h"
#include "numeric/runtime_error.h"

namespace vortanex::soft_parts {

SoftExtended divide_other(SoftExtended a, SoftExtended b) {
  const SoftClass class_a = classify(a);
  const SoftClass class_b = classify(b);
  // The faults come first, tested as the unit's path tests them: the
  // divisor equal to zero, then the dividend.
  if (class_b == SoftClass::zero) raise_runtime_error(class_a == SoftClass::zero ? error::OVERFLOW : error::DIVISION_BY_ZERO);
  const bool negative = a.negative() != b.negative();
  if (class_a == SoftClass::finite && class_b == SoftClass::finite) {
    return divide_finite(sign_bit(negative), unpack(a), unpack(b));  // a denormal among them
  }
  if (const auto nan = invalid_or_nan(a, class_a, b, class_b)) return *nan;
  if (class_a == SoftClass::infinity) {
    if (class_b == SoftClass::infinity) return soft_format::INDEFINITE;
    return signed_infinity(negative);
  }
  return signed_zero(negative);  // zero or finite over infinity
}

}  // namespace vortanex::soft_parts
