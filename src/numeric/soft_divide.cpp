// Division in the software extended format: a 64-bit quotient of the
// significands and its remainder, which tells the rounding exactly.
#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex::soft {

SoftExtended divide(SoftExtended a, SoftExtended b) {
  const SoftClass class_a = classify(a);
  const SoftClass class_b = classify(b);
  // The faults come first, tested as the unit's path tests them: the
  // divisor equal to zero, then the dividend.
  if (class_b == SoftClass::zero) [[unlikely]] {
    raise_runtime_error(class_a == SoftClass::zero ? error::OVERFLOW : error::DIVISION_BY_ZERO);
  }
  const bool negative = a.negative() != b.negative();
  if (class_a != SoftClass::finite || class_b != SoftClass::finite) [[unlikely]] {
    if (const auto nan = soft_parts::invalid_or_nan(a, class_a, b, class_b)) return *nan;
    if (class_a == SoftClass::infinity) {
      if (class_b == SoftClass::infinity) return soft_format::INDEFINITE;
      return soft_parts::signed_infinity(negative);
    }
    return soft_parts::signed_zero(negative);  // zero or finite over infinity
  }
  const soft_parts::Unpacked x = soft_parts::unpack(a);
  const soft_parts::Unpacked y = soft_parts::unpack(b);
  // Shifted so that the quotient has exactly 64 bits.
  const int shift = x.significand >= y.significand ? 63 : 64;
  const soft_parts::Wide dividend = soft_parts::Wide{x.significand} << shift;
  const auto quotient = static_cast<std::uint64_t>(dividend / y.significand);
  const auto remainder = static_cast<std::uint64_t>(dividend - soft_parts::Wide{quotient} * y.significand);
  // Two more bits: the remainder at least half the divisor, and a remainder
  // that is neither 0 nor exactly half. (remainder < divisor < 2^64.)
  const std::uint64_t other_part = y.significand - remainder;
  const unsigned half_bit = remainder >= other_part ? 2 : 0;
  const unsigned sticky_bit = remainder != 0 && remainder != other_part ? 1 : 0;
  const soft_parts::Wide quotient_bits = (soft_parts::Wide{quotient} << 2) | half_bit | sticky_bit;
  return soft_parts::round_to_extended(negative, x.exponent - y.exponent - shift + 125, quotient_bits);
}

}  // namespace vortanex::soft
