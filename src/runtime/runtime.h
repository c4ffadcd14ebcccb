#pragma once
#include <functional>

#include "numeric/floating_point.h"
#include "platform/machine.h"
#include "runtime/console_port.h"
#include "runtime/console_state.h"
#include "runtime/graphics_state.h"
#include "runtime/guarded_run_counts.h"
#include "runtime/pacing.h"
#include "runtime/program_record.h"
#include "runtime/run_hooks.h"
#include "runtime/run_state.h"
#include "runtime/break_pause_echo_keys.h"
#include "runtime/subroutines.h"

namespace vortanex {

// Everything the run-time and the console keep for the whole run, one
// instance each. The process (see app/process.h) owns it together with the
// program's own variables; every operation borrows it.
struct Runtime {
  Machine machine;
  NumericState numeric;
  ConsoleState console;
  GraphicsState graphics;
  SpecialKeyState special_keys;
  SubroutineState subroutines;
  RunState run;
  PaceSchedule pace_schedule;
  ProgramRecord program_record;
  // The console's operations that start-up, the reports and the end use.
  const ConsolePort& console_port;
  // The guarded step's and frame's runs (sim/guarded_step.h, sim/guarded_frame.h).
  GuardedRunCounts guarded_steps;
  GuardedRunCounts guarded_frames;
  // A test hook: the run takes the checked step and frame only, never a
  // guarded one, as the reference the guarded ones must match.
  bool checked_only = false;
  // The app's observers of the run (runtime/run_hooks.h).
  RunHooks hooks;

  explicit Runtime(const ConsolePort& port) : console_port(port) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
};

}  // namespace vortanex
