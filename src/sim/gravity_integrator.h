#pragma once
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// One semi-implicit Euler step of every star: the velocity phase, kick
// (compute_separation, then accumulate_acceleration, per pair; then the
// star's velocity), then the position phase, drift. Every store rounds to
// Real; every access is bounds-tested. Instances for the number type of
// every arithmetic of the host (arithmetic_choice.h); the run's main line
// picks one. The form without a number type uses the run's arithmetic
// (runtime.numeric.arithmetic).
template <typename Number>
void advance_step(Runtime& runtime, ProgramState& program);

void advance_step(Runtime& runtime, ProgramState& program);

}  // namespace vortanex
