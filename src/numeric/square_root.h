#pragma once
// Square root on the x87 unit. Part of real.h (include that); inline for
// the reason given in round_to_real.h.
#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "numeric/x87_unit.h"

namespace vortanex::hardware {

// Correctly rounded to 64 bits; of a negative value "Illegal function
// call"; of -0 it is -0.
inline long double square_root(long double value) {
  if (value < 0.0L) [[unlikely]] {
    raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  }
  return x87::square_root(value);
}

}  // namespace vortanex::hardware
