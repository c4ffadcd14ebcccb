#pragma once

namespace vortanex {

struct Runtime;

// The process frame: start-up in order, then the program, then the end.
// Returns the process's exit code (every end passes through
// terminate_program).
int runtime_startup(Runtime& runtime);

}  // namespace vortanex
