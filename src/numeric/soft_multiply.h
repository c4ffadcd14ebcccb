#pragma once
// Multiplication in the software extended format: the 128-bit product of
// the significands is exact, so it rounds once. Inline for two normal
// operands; the rest out of line.
#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

// (The sign as sign_bit gives it.)
[[gnu::always_inline]] inline SoftExtended multiply_finite(std::uint32_t sign, Unpacked x, Unpacked y) {
  // The product of two normalised significands has its top bit at 127 or 126.
  return round_top_two(sign, x.exponent + y.exponent + 1 + soft_format::EXPONENT_BIAS,
                       Wide{x.significand} * y.significand);
}

SoftExtended multiply_other(SoftExtended a, SoftExtended b);

}  // namespace soft_parts

namespace soft {
// Rounded once; zero times infinity gives the indefinite NaN.
[[gnu::always_inline]] inline SoftExtended multiply(SoftExtended a, SoftExtended b) {
  if (soft_parts::both_normal(a, b)) [[likely]] {
    return soft_parts::multiply_finite((a.sign_exponent ^ b.sign_exponent) & soft_format::SIGN_BIT, soft_parts::unpack_normal(a),
                                       soft_parts::unpack_normal(b));
  }
  return soft_parts::multiply_other(a, b);
}
}  // namespace soft
}  // namespace vortanex
