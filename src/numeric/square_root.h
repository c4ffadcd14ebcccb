#pragma once
// Square root. Part of real.h (include that); inline for the reason given
// in round_to_real.h.
#include "numeric/real.h"
#include "numeric/x87_unit.h"

namespace vortanex {

// Correctly rounded to 64 bits; of a negative value "Illegal function
// call"; of -0 it is -0.
inline ExtendedReal square_root(ExtendedReal x) {
  const long double value = x.bits();
  if (value < 0.0L) [[unlikely]] {
    raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  }
  return ExtendedReal::from_bits(x87::square_root(value));
}

}  // namespace vortanex
