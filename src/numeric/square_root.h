#pragma once
// Square root. Part of real.h (include that); inline for the reason given
// in round_to_real.h.
#include <cmath>

#include "numeric/real.h"

namespace vortanex {

// Correctly rounded to 64 bits; of a negative value "Illegal function
// call"; of -0 it is -0.
inline ExtendedReal square_root(ExtendedReal x) {
  const long double value = x.bits();
  if (value < 0.0L) [[unlikely]] {
    raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  }
  // fsqrt is correctly rounded under the unit's precision and keeps the
  // sign of zero. Written directly: the library's sqrt would test the sign
  // once more, for errno.
#if defined(__x86_64__) || defined(__i386__)
  long double root = value;
  asm("fsqrt" : "+t"(root));
  return ExtendedReal::from_bits(root);
#else
  return ExtendedReal::from_bits(std::sqrt(value));
#endif
}

}  // namespace vortanex
