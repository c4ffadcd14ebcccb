#include <cmath>

#include "runtime/real.h"

namespace vortanex {
namespace {
// Half-way between the largest Real and 2^128: from here on, rounding to 24
// bits gives 2^128, which no Real holds.
constexpr long double STORE_OVERFLOW_THRESHOLD = 0x1p128L - 0x1p103L;
static_assert(STORE_OVERFLOW_THRESHOLD ==
              (static_cast<long double>(std::numeric_limits<Real>::max()) + 0x1p128L) / 2);
}  // namespace

Real round_to_real(ExtendedReal x) {
  const long double value = x.bits();
  // Written so that a NaN, which no operation of the model produces, would
  // fault as an invalid operation rather than be stored.
  if (!(std::fabs(value) < STORE_OVERFLOW_THRESHOLD)) [[unlikely]] {
    raise_runtime_error(error::OVERFLOW);
  }
  // One conversion rounds once, to nearest even, subnormals included (the
  // x87 store to single precision).
  return static_cast<Real>(value);
}

double round_to_double(ExtendedReal x) { return static_cast<double>(x.bits()); }

}  // namespace vortanex
