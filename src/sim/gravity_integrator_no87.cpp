// The step on NO87's software.
#include "numeric/arithmetic_choice.h"
#include "sim/gravity_integrator_steps.h"

namespace vortanex {
VORTANEX_INSTANTIATE_INTEGRATOR(No87Number)
}  // namespace vortanex
