#pragma once
// A counting loop's advance: counter + 1, stored.
#include <cfloat>

#include "numeric/real_type.h"

namespace vortanex {

static_assert(FLT_EVAL_METHOD == 0, "a float addition must round once, to 24 bits");

// One float addition, on every arithmetic: the exact sum of two Reals
// rounded once to 24 bits is what the x87 stores after rounding it to 64
// bits (64 >= 2 x 24 + 2), and what the software arithmetics store. It
// cannot overflow (the largest Real plus 1 is itself), and the only zero it
// gives, from -1, is +0, as NO87 stores it too.
[[gnu::always_inline]] inline Real count_up(Real counter) { return counter + Real{1}; }

}  // namespace vortanex
