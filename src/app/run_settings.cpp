/*
 * Sets the machine's pace and last-screen choice from the command line, then wraps two of the
 * process's hooks so that progress is stored before the hook already there runs.
 */
#include "app/run_settings.h"

#include <utility>

namespace vortanex {

void apply_run_settings(Process& process, const CommandLine& line) {
  Machine& machine = process.machine;
  // Headless nobody watches: as fast as possible unless told otherwise.
  const bool watched = machine.presenter->shows_screen();
  machine.pace.lines_per_second = line.lines_per_second.value_or(watched ? RunPace::DISPLAY_DEFAULT : RunPace::UNLIMITED);
  // `hold` wins when both flags are set.
  machine.last_screen = line.hold      ? Machine::LastScreen::held
                        : line.no_hold ? Machine::LastScreen::given_back
                                       : Machine::LastScreen::kept;

  // The earlier hook moves into the new one's capture and may be empty, hence the test before the
  // call; `process` is held by reference and must outlive both hooks.
  process.hooks.after_dialogue = [&process, then = std::move(process.hooks.after_dialogue)] {
    RunProgress& progress = process.machine.progress;
    progress.started = true;
    progress.years = process.program.run.t;
    progress.run_length = process.program.run.run_length;
    if (then) then();
  };
  process.hooks.after_pass = [&process, then = std::move(process.hooks.after_pass)](std::uint64_t pass) {
    RunProgress& progress = process.machine.progress;
    progress.years = process.program.run.t;
    progress.pass = pass;
    if (then) then(pass);
  };
}

}  // namespace vortanex
