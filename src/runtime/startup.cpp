#include "runtime/startup.h"

#include "console/text_console.h"
#include "runtime/break_checking.h"
#include "numeric/floating_point.h"
#include "runtime/message_table.h"
#include "runtime/process.h"
#include "runtime/termination.h"
#include "runtime/terminating_signals.h"
#include "sim/program_driver.h"

namespace vortanex {
namespace {

// The module's flags: bit 0 arms the special-key poll of every line start.
constexpr unsigned MODULE_FLAGS = 0x1081;
constexpr unsigned BREAK_CHECKING_FLAG = 0x0001;

constexpr int LOWEST_LAYER_EXIT_CODE = 255;

// The numeric start-up failed: nothing else is held yet.
[[noreturn]] void lowest_layer_report(Process& process) {
  direct_console_output(process, message_text(message::RUN_TIME_ERROR_HEADER));
  direct_console_output(process, message_text(message::FLOATING_POINT_NOT_LOADED));
  process.run.current_message = message::FLOATING_POINT_NOT_LOADED;
  terminate_program(process, LOWEST_LAYER_EXIT_CODE);
}

// From the process's start to the program's first line. There is no
// system version to check and no memory to arrange (the program's
// variables are zero by construction), so none of those steps can fail.
void start_up(Process& process) {
  reset_floating_point(process.numeric);
  if (!init_floating_point(process.numeric, process.machine)) lowest_layer_report(process);
  take_over_terminating_signals(process);
  console_startup(process);
  process.run.output_not_console = !process.machine.streams.output_is_console;
  process.run.input_not_console = !process.machine.streams.input_is_console;
  take_over_break_checking(process);
  if ((MODULE_FLAGS & BREAK_CHECKING_FLAG) != 0) process.special_keys.arm();
  process.subroutines.nesting = 0;
}

// Start-up, the program, the normal end. Every run-time error that no local
// handler took ends here, in the one report.
void run_frame(Process& process) {
  try {
    start_up(process);
    run_program(process);
    end_program(process);
  } catch (const RuntimeError& error) {
    if (process.run.ending) throw;  // a failure while giving back
    report_runtime_error(process, error);
  }
}

}  // namespace

int runtime_startup(Process& process) {
  try {
    try {
      run_frame(process);
    } catch (const RuntimeError&) {
      // The report or the give-back failed (a write that cannot be made):
      // give back what is still held, without a second report.
      terminate_program(process, 0);
    }
  } catch (const ProcessEnd& end) {
    return end.exit_code;
  }
  return 0;  // not reached: every end throws ProcessEnd
}

}  // namespace vortanex
