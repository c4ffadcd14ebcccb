#pragma once
#include <cstdint>
#include <functional>

#include "runtime/runtime.h"
#include "sim/program.h"
#include "sim/program_state.h"

namespace vortanex {

struct Process;

// Observers of the run beyond the original program (snapshot, trace,
// progress). Each is optional; none changes what the program does.
struct RunHooks {
  // The dialogue is over, before the first step (pass 0).
  std::function<void(Process&)> after_dialogue;
  // After the k-th pass of the run loop, once time has advanced.
  std::function<void(Process&, std::uint64_t pass)> after_pass;
  // The run is ending in any way, before the display is given back.
  std::function<void(Process&)> before_display_given_back;
};

// The one owner of the run's state: the run-time's and the console's, the
// program's variables, and the observers. main (or a test) makes one and
// hands it to runtime_startup; the program record it gives the frame runs
// the program on its own variables.
struct Process : Runtime {
  ProgramState program;
  RunHooks hooks;

  Process() {
    program_hooks_.after_dialogue = [this] {
      if (hooks.after_dialogue) hooks.after_dialogue(*this);
    };
    program_hooks_.after_pass = [this](std::uint64_t pass) {
      if (hooks.after_pass) hooks.after_pass(*this, pass);
    };
    before_display_given_back = [this] {
      if (hooks.before_display_given_back) hooks.before_display_given_back(*this);
    };
    program_record = vortanex::program_record(*this, program, program_hooks_);
  }

 private:
  ProgramHooks program_hooks_;
};

}  // namespace vortanex
