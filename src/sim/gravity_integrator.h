#pragma once
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// One semi-implicit Euler step of every star: the velocity phase, kick
// (compute_separation, then accumulate_acceleration, per pair; then the
// star's velocity), then the position phase, drift. Every store rounds to
// Real; every access is bounds-tested.
void advance_step(Runtime& runtime, ProgramState& program);
void compute_separation(Runtime& runtime, ProgramState& program);
void accumulate_acceleration(Runtime& runtime, ProgramState& program);

}  // namespace vortanex
