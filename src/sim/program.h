#pragma once
#include <cstdint>
#include <functional>

#include "runtime/program_record.h"
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// Observers of the run beyond the original program (snapshot, trace,
// progress). Each is optional; none changes what the program does.
struct ProgramHooks {
  // The dialogue is over, before the first step (pass 0).
  std::function<void()> after_dialogue;
  // After the k-th pass of the run loop, once time has advanced.
  std::function<void(std::uint64_t pass)> after_pass;
};

// The program's main line: dialogue, graphics, run loop, "DONE ".
void run_program(Runtime& runtime, ProgramState& program, const ProgramHooks& hooks);

// What the run-time frame needs of the program: its entry point (running
// the main line on these states), its line table, module name and code
// segment. The states and hooks must outlive the record.
ProgramRecord program_record(Runtime& runtime, ProgramState& program, const ProgramHooks& hooks);

}  // namespace vortanex
