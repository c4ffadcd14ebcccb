#pragma once
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// The step as the run's main line takes it. When a guard shows every check
// of the step redundant (n below 16, room for the step's calls, no
// special-key event pending, a finite table and time step, the coincidence
// flag 0), it runs without line starts, bounds tests or fault tests, its
// starting state kept: the certified step (sim/certified_step.h) on every
// arithmetic and in every lane width, faster here than the unit's own plain
// step (sim/plain_step.h). A possible fault (an exact statement that
// raised) puts that state
// back and runs the checked step (advance_step) instead, which gives the
// fault its message, statement and partial state. A clean step leaves what
// the checked step leaves, its line starts accounted at its end
// (runtime/line_accounting.h). A step that fails the guard is the checked
// step. runtime.guarded_steps counts the clean and the replayed steps, and
// the certified step's statements and exact ones.
void guarded_advance_step(Runtime& runtime, ProgramState& program);

// The two guarded steps by name, for the tests and the benchmarks; the
// second only on the unit (the checked step elsewhere). The run takes the
// first: the unit's own plain step is kept as the measure of it, under
// the same guard, and is tested as closely.
void certified_advance_step(Runtime& runtime, ProgramState& program);
void unit_plain_advance_step(Runtime& runtime, ProgramState& program);

}  // namespace vortanex
