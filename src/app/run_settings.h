#pragma once
// What the command line sets for the run beside the program: its pace
// (--speed), whether the last screen is held (--hold), and the run's
// progress that the displays show in their titles.
#include "app/command_line.h"
#include "app/process.h"

namespace vortanex {

// Call once the presenter is in place, after the other hooks are set: the
// progress is noted before them.
void apply_run_settings(Process& process, const CommandLine& line);

}  // namespace vortanex
