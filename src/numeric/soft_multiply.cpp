// Multiplication in the software extended format: the 128-bit product of
// the significands is exact, so it rounds once.
#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex::soft {

SoftExtended multiply(SoftExtended a, SoftExtended b) {
  const SoftClass class_a = classify(a);
  const SoftClass class_b = classify(b);
  const bool negative = a.negative() != b.negative();
  if (class_a != SoftClass::finite || class_b != SoftClass::finite) [[unlikely]] {
    if (const auto nan = soft_parts::invalid_or_nan(a, class_a, b, class_b)) return *nan;
    if (class_a == SoftClass::infinity || class_b == SoftClass::infinity) {
      if (class_a == SoftClass::zero || class_b == SoftClass::zero) return soft_format::INDEFINITE;
      return soft_parts::signed_infinity(negative);
    }
    return soft_parts::signed_zero(negative);
  }
  const soft_parts::Unpacked x = soft_parts::unpack(a);
  const soft_parts::Unpacked y = soft_parts::unpack(b);
  const soft_parts::Wide product = soft_parts::Wide{x.significand} * y.significand;
  return soft_parts::round_to_extended(negative, x.exponent + y.exponent + 1, product);
}

}  // namespace vortanex::soft
