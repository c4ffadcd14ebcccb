#pragma once
#include "runtime/program_record.h"
#include "runtime/run_hooks.h"
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// The program's main line: dialogue, graphics, run loop, "DONE ".
void run_program(Runtime& runtime, ProgramState& program, const RunHooks& hooks);

// What the run-time frame needs of the program: its entry point (running
// the main line on these states), its line table, module name and code
// segment. The states and hooks must outlive the record.
ProgramRecord program_record(Runtime& runtime, ProgramState& program, const RunHooks& hooks);

}  // namespace vortanex
