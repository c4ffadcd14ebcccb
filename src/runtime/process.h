#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "console/console_state.h"
#include "console/graphics_state.h"
#include "platform/machine.h"
#include "numeric/floating_point.h"
#include "runtime/run_state.h"
#include "runtime/keyboard_filter.h"
#include "runtime/subroutines.h"
#include "sim/program_state.h"

namespace vortanex {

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

// Everything that exists once for the whole run, with one owner each. The
// process frame (main, or a test) owns it; every operation borrows it.
struct Process {
  Machine machine;
  NumericState numeric;
  ConsoleState console;
  GraphicsState graphics;
  SpecialKeyState special_keys;
  SubroutineState subroutines;
  RunState run;
  ProgramState program;
  RunHooks hooks;

  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
};

}  // namespace vortanex
