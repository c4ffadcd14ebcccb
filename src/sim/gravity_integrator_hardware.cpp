// The step on the x87 unit.
#include "numeric/arithmetic_choice.h"
#if VORTANEX_HAS_X87
#include "sim/gravity_integrator_steps.h"

namespace vortanex {
VORTANEX_INSTANTIATE_INTEGRATOR(ExtendedReal)
}  // namespace vortanex
#endif
