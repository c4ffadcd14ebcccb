#include "runtime/termination.h"

#include <chrono>
#include <thread>

#include "console/text_console.h"
#include "runtime/break_checking.h"
#include "numeric/floating_point.h"
#include "runtime/message_table.h"
#include "runtime/process.h"
#include "runtime/terminating_signals.h"

namespace vortanex {
namespace {

// The short pause between the prompt and its key wait: keys already typed
// (or still arriving) when the prompt appears do not answer it.
constexpr std::chrono::milliseconds PROMPT_PAUSE{50};
constexpr std::chrono::milliseconds PROMPT_WAIT_INTERVAL{20};

// Start-up failures and the lowest layer's report.
constexpr MessageNumber FIRST_STARTUP_FAILURE = 0x9800;

bool console_interactive(const Process& process) {
  return !process.run.input_not_console && !process.run.output_not_console;
}

// One key from the keyboard buffer. Keys that never reach the buffer
// (Ctrl+Break, Ctrl+Num Lock, lone modifiers) do not answer; nor does the
// special-key poll run here, so a break at the prompt cannot end the run a
// second time. A terminating signal ends the wait.
void wait_for_prompt_key(Process& process) {
  Machine& machine = process.machine;
  std::this_thread::sleep_for(PROMPT_PAUSE);
  machine.presenter->service(machine);
  machine.keyboard.flush();
  while (!machine.keyboard.poll() && machine.pending_signal.load(std::memory_order_acquire) == 0) {
    machine.presenter->wait_for_input(machine, PROMPT_WAIT_INTERVAL);
  }
}

void end_of_run_prompt(Process& process) {
  direct_line_end(process);
  direct_console_output(process, message_text(message::HIT_ANY_KEY));
  wait_for_prompt_key(process);
  direct_line_end(process);
}

}  // namespace

void direct_line_end(Process& process) {
  direct_console_output(process, "\r\n");
  follow_direct_line_end(process);
}

void terminate_program(Process& process, int exit_code) {
  RunState& run = process.run;
  Machine& machine = process.machine;
  // A second entry (a failure while the first one gave things back) only
  // gives back what is still held.
  const bool first_entry = !run.ending;
  run.ending = true;
  process.special_keys.paused.store(false, std::memory_order_relaxed);
  if (run.current_message < FIRST_STARTUP_FAILURE) {
    const bool signalled = machine.pending_signal.load(std::memory_order_acquire) != 0;
    if (first_entry && run.current_message != 0 && console_interactive(process) && !signalled) {
      end_of_run_prompt(process);
    }
    if (first_entry && process.hooks.before_display_given_back) process.hooks.before_display_given_back(process);
    if (run.display_used) restore_startup_display(process);
    machine.keyboard.unhook_filter();
    process.special_keys.installed = false;
    give_back_break_checking(process);
  }
  give_back_terminating_signals(process);
  shutdown_floating_point(process.numeric);
  if (machine.presenter) machine.presenter->give_back(machine);
  release_terminating_signals(process);
  throw ProcessEnd{exit_code & 0xFF};
}

void end_program(Process& process) {
  process.run.current_message = 0;
  terminate_program(process, 0);
}

}  // namespace vortanex
