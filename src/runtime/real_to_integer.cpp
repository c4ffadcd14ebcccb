#include <cmath>
#include <cstdint>

#include "runtime/real.h"

namespace vortanex {
namespace {

// Round to nearest, ties to even (the unit's rounding mode), then test the
// rounded value against the integer's range.
template <typename Integer>
Integer round_to_integer(ExtendedReal x) {
  const long double rounded = std::nearbyint(x.bits());
  if (!(rounded >= static_cast<long double>(std::numeric_limits<Integer>::min()) &&
        rounded <= static_cast<long double>(std::numeric_limits<Integer>::max()))) {
    raise_runtime_error(error::OVERFLOW);
  }
  return static_cast<Integer>(rounded);
}

}  // namespace

std::int16_t real_to_integer(ExtendedReal x) { return round_to_integer<std::int16_t>(x); }

std::int32_t real_to_integer32(ExtendedReal x) { return round_to_integer<std::int32_t>(x); }

}  // namespace vortanex
