// The step on the x87-exact software.
#include "numeric/arithmetic_choice.h"
#include "sim/gravity_integrator_steps.h"

namespace vortanex {
VORTANEX_INSTANTIATE_INTEGRATOR(SoftwareNumber)
}  // namespace vortanex
