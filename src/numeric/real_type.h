#pragma once
// Real, the one format every number of the program is kept in. Apart from
// real.h so that code which must not see the x87 format (the software
// arithmetic) can name it.
#include <limits>

namespace vortanex {

using Real = float;
static_assert(std::numeric_limits<Real>::is_iec559 && std::numeric_limits<Real>::digits == 24);

}  // namespace vortanex
