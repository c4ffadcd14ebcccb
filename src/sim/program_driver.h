#pragma once

namespace vortanex {

struct Process;

// The program's main line: dialogue, graphics, run loop, "DONE ".
void run_program(Process& process);

}  // namespace vortanex
