#pragma once
#include "console/console_port.h"
#include "runtime/runtime.h"
#include "sim/program.h"
#include "sim/program_state.h"

namespace vortanex {

// The one owner of the run's state: the run-time's and the console's, the
// program's variables, and the observers (Runtime::hooks, which the app
// fills in). main (or a test) makes one and hands it to runtime_startup;
// the program record it gives the frame runs the program on its own
// variables.
struct Process : Runtime {
  ProgramState program;

  Process() : Runtime(console_operations()) {
    program_record = vortanex::program_record(*this, program, hooks);
  }
};

}  // namespace vortanex
