#pragma once

namespace vortanex {

struct Process;

// The process frame: start-up in order, then the program, then the end.
// Returns the process's exit code (every end passes through
// terminate_program).
int runtime_startup(Process& process);

}  // namespace vortanex
