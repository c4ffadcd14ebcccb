// Addition and subtraction in the software extended format.
#include <utility>

#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex::soft {
namespace {

using soft_parts::Wide;

// a + b, with b's sign taken as `b_negative` (subtraction flips it; a NaN
// operand is passed on with its own sign either way).
SoftExtended add_with_sign(SoftExtended a, SoftExtended b, bool b_negative) {
  const SoftClass class_a = classify(a);
  const SoftClass class_b = classify(b);
  if (class_a != SoftClass::finite || class_b != SoftClass::finite) [[unlikely]] {
    if (const auto nan = soft_parts::invalid_or_nan(a, class_a, b, class_b)) return *nan;
    if (class_a == SoftClass::infinity) {
      if (class_b == SoftClass::infinity && a.negative() != b_negative) return soft_format::INDEFINITE;
      return a;
    }
    if (class_b == SoftClass::infinity) return soft_parts::signed_infinity(b_negative);
    // Under round to nearest a sum of zeros is -0 only when both are -0.
    if (class_a == SoftClass::zero && class_b == SoftClass::zero) {
      return soft_parts::signed_zero(a.negative() && b_negative);
    }
    if (class_a == SoftClass::zero) return soft_parts::canonical(b, b_negative);
    return soft_parts::canonical(a, a.negative());
  }

  soft_parts::Unpacked x = soft_parts::unpack(a);
  soft_parts::Unpacked y = soft_parts::unpack(b);
  y.negative = b_negative;
  if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
    std::swap(x, y);
  }
  // x is the larger magnitude. Both significands sit one bit below the top
  // of 128, with 63 bits of room below them; the smaller is aligned to the
  // larger, and what falls off the end leaves a sticky bit, far enough below
  // the rounding position that the difference still rounds right.
  const Wide larger = Wide{x.significand} << 63;
  Wide smaller = Wide{y.significand} << 63;
  const int distance = x.exponent - y.exponent;
  if (distance >= 127) {
    smaller = 1;
  } else if (distance > 0) {
    const bool lost = (smaller & ((Wide{1} << distance) - 1)) != 0;
    smaller = (smaller >> distance) | (lost ? 1 : 0);
  }
  if (x.negative == y.negative) {
    return soft_parts::round_to_extended(x.negative, x.exponent + 1, larger + smaller);
  }
  const Wide difference = larger - smaller;
  if (difference == 0) return soft_parts::signed_zero(false);  // exact cancellation gives +0
  return soft_parts::round_to_extended(x.negative, x.exponent + 1, difference);
}

}  // namespace

SoftExtended add(SoftExtended a, SoftExtended b) { return add_with_sign(a, b, b.negative()); }

SoftExtended subtract(SoftExtended a, SoftExtended b) { return add_with_sign(a, b, !b.negative()); }

}  // namespace vortanex::soft
