#include "runtime/termination.h"

#include <chrono>
#include <thread>

#include "runtime/break_checking.h"
#include "runtime/job_control.h"
#include "numeric/floating_point.h"
#include "runtime/message_table.h"
#include "runtime/runtime.h"
#include "runtime/terminating_signals.h"

namespace vortanex {
namespace {

// The short pause between the prompt and its key wait: keys already typed
// (or still arriving) when the prompt appears do not answer it.
constexpr std::chrono::milliseconds PROMPT_PAUSE{50};
constexpr std::chrono::milliseconds PROMPT_WAIT_INTERVAL{20};

bool console_interactive(const Runtime& runtime) {
  return !runtime.run.input_not_console && !runtime.run.output_not_console;
}

// One key from the keyboard buffer. Keys that never reach the buffer
// (Ctrl+Break, Ctrl+Num Lock, lone modifiers) do not answer; nor does the
// special-key poll run here, so a break at the prompt cannot end the run a
// second time. A terminating signal ends the wait.
void wait_for_prompt_key(Runtime& runtime) {
  Machine& machine = runtime.machine;
  machine.typing_reply = true;
  std::this_thread::sleep_for(PROMPT_PAUSE);
  machine.presenter->service(machine);
  machine.keyboard.flush();
  while (!machine.keyboard.poll() && machine.pending_signal.load(std::memory_order_acquire) == 0) {
    machine.presenter->wait_for_input(machine, PROMPT_WAIT_INTERVAL);
    act_on_job_control(runtime);
  }
  machine.typing_reply = false;
}

// A line end after the report; when it scrolls, the report moves up a row.
void line_end_after_report(Runtime& runtime) {
  const int row_before = runtime.console.row;
  runtime.console_port.direct_line_end(runtime);
  std::optional<int>& report_row = runtime.machine.report_row;
  if (report_row && runtime.console.row == row_before) --*report_row;
}

void end_of_run_prompt(Runtime& runtime) {
  line_end_after_report(runtime);
  runtime.console_port.direct_output(runtime, message_text(message::HIT_ANY_KEY));
  wait_for_prompt_key(runtime);
  line_end_after_report(runtime);
}

// Where the run's report stands when it went to the screen: the row of a
// break (written where the cursor stood), or the row above the cursor for
// a report, which ends with a line end.
void note_report_row(Runtime& runtime) {
  if (runtime.run.output_not_console) return;
  const int row = runtime.run.current_message == message::BREAK ? runtime.console.row : runtime.console.row - 1;
  if (row >= 1) runtime.machine.report_row = row - 1;
}

}  // namespace

void terminate_program(Runtime& runtime, int exit_code) {
  RunState& run = runtime.run;
  Machine& machine = runtime.machine;
  // A second entry (a failure while the first one gave things back) only
  // gives back what is still held.
  const bool first_entry = !run.ending;
  run.ending = true;
  runtime.special_keys.paused = false;
  machine.progress.paused = false;
  if (run.current_message < message::FIRST_STARTUP_FAILURE) {
    const bool signalled = machine.pending_signal.load(std::memory_order_acquire) != 0;
    if (first_entry && run.current_message != 0 && !signalled) note_report_row(runtime);
    const bool prompted = first_entry && run.current_message != 0 && console_interactive(runtime) && !signalled;
    if (prompted) end_of_run_prompt(runtime);
    if (first_entry && runtime.hooks.before_display_given_back) runtime.hooks.before_display_given_back();
    // The prompt's key has already kept the screen; a signal ends at once.
    const bool keep = machine.last_screen != Machine::LastScreen::given_back;
    if (first_entry && keep && !prompted && !signalled && machine.presenter) {
      machine.presenter->hold(machine);
    }
    if (run.display_used) runtime.console_port.give_back_display(runtime);
    machine.keyboard.unhook_filter();
    runtime.special_keys.installed = false;
    give_back_break_checking(runtime);
  }
  give_back_terminating_signals(runtime);
  shutdown_floating_point(runtime.numeric);
  if (machine.presenter) machine.presenter->give_back(machine);
  release_terminating_signals(runtime);
  throw ProcessEnd{exit_code & 0xFF};
}

void end_program(Runtime& runtime) {
  runtime.run.current_message = 0;
  terminate_program(runtime, 0);
}

}  // namespace vortanex
