#pragma once
// Real, the one format every number of the program is kept in, and the one
// double constant. Apart from real.h so that code which must not see the
// x87 format (the software arithmetic) can name them.
#include <limits>

namespace vortanex {

using Real = float;
static_assert(std::numeric_limits<Real>::is_iec559 && std::numeric_limits<Real>::digits == 24);

// 39.4784176 as the nearest double: it enters expressions unrounded.
inline constexpr double GRAVITY_CONSTANT = 39.4784176;

}  // namespace vortanex
