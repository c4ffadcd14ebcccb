#include "sim/gravity_integrator.h"

#include "numeric/arithmetic_choice.h"
#include "sim/step_loops.h"

namespace vortanex {

template <typename Number>
void advance_step(Runtime& runtime, ProgramState& program) {
  step_loops::CheckedRun<Number> run{runtime};
  step_loops::step(run, program);
}

// The instances of every arithmetic, in this one file. Each comes out as
// the same code as when it was compiled alone (compare objdump -d of
// advance_step<ExtendedReal>): the unit's step keeps begin_line,
// element_address and the subroutine calls inline.
#define VORTANEX_INSTANTIATE(Number) template void advance_step<Number>(Runtime&, ProgramState&);
VORTANEX_FOR_EACH_NUMBER(VORTANEX_INSTANTIATE)
#undef VORTANEX_INSTANTIATE

void advance_step(Runtime& runtime, ProgramState& program) {
  // Chosen once per step: the loops inside keep the same Number for every pair.
  on_arithmetic(runtime.numeric.arithmetic, [&]<typename Number>() { advance_step<Number>(runtime, program); });
}

}  // namespace vortanex
