#include <cmath>

#include "runtime/real.h"

namespace vortanex {

ExtendedReal square_root(ExtendedReal x) {
  const long double value = x.bits();
  if (value < 0.0L) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  // fsqrt is correctly rounded under the unit's precision; it keeps the sign of zero.
  return ExtendedReal::from_bits(std::sqrt(value));
}

}  // namespace vortanex
