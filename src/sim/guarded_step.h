#pragma once
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// The step as the run's main line takes it. On the x87 unit, when a guard
// shows every check of the step redundant (the hardware arithmetic, n below
// 16, room for the step's calls, no special-key event pending, a finite
// table and time step), it runs plain: the same extended-precision
// operations in the same order with the same single-precision stores, but
// without line starts, bounds tests or fault tests, its starting state kept.
// A fault flag raised by it puts that state back and runs the checked step
// (advance_step) instead, which gives the fault its message, statement and
// partial state. A clean plain step leaves what the checked step leaves,
// its line starts accounted at its end (runtime/line_accounting.h). Every
// other arithmetic, and a step that fails the guard, is the checked step.
// runtime.guarded_steps counts the plain and the replayed steps.
void guarded_advance_step(Runtime& runtime, ProgramState& program);

}  // namespace vortanex
