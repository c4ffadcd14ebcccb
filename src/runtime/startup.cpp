#include "runtime/startup.h"

#include "runtime/break_checking.h"
#include "numeric/floating_point.h"
#include "platform/cp437.h"
#include "runtime/message_table.h"
#include "runtime/runtime.h"
#include "runtime/termination.h"
#include "runtime/terminating_signals.h"

namespace vortanex {
namespace {

// The module's flags: bit 0 arms the special-key poll of every line start.
constexpr unsigned MODULE_FLAGS = 0x1081;
constexpr unsigned BREAK_CHECKING_FLAG = 0x0001;

constexpr int LOWEST_LAYER_EXIT_CODE = 255;

// The numeric start-up failed: nothing else is held yet.
[[noreturn]] void lowest_layer_report(Runtime& runtime) {
  runtime.console_port.direct_output(runtime, message_text(message::RUN_TIME_ERROR_HEADER));
  runtime.console_port.direct_output(runtime, message_text(message::FLOATING_POINT_NOT_LOADED));
  runtime.run.current_message = message::FLOATING_POINT_NOT_LOADED;
  terminate_program(runtime, LOWEST_LAYER_EXIT_CODE);
}

// The NO87 message goes where the PC's DOS writes it: to the console, on
// whose screen its bytes are glyphs (an escape byte draws an arrow and
// starts no sequence), or as it is to a redirected standard output. A
// terminal on standard output that no display draws on shows the glyphs
// too, so that it never acts on a sequence in the value.
void write_startup_message(Runtime& runtime, std::string_view message) {
  if (message.empty()) return;
  Machine& machine = runtime.machine;
  if (machine.streams.output_is_console && machine.presenter && !machine.presenter->shows_screen()) {
    (void)machine.streams.write(glyphs_for_terminal(message) + "\r\n");
  }
  runtime.console_port.direct_output(runtime, std::string(message) + "\r\n");
}

// From the process's start to the program's first line. There is no
// system version to check and no memory to arrange (the program's
// variables are zero by construction), so none of those steps can fail.
void start_up(Runtime& runtime) {
  reset_floating_point(runtime.numeric);
  const bool numeric_started = init_floating_point(runtime.numeric, runtime.machine);
  write_startup_message(runtime, runtime.numeric.startup_message);
  if (!numeric_started) lowest_layer_report(runtime);
  take_over_terminating_signals(runtime);
  runtime.console_port.take_over_display(runtime);
  runtime.run.output_not_console = !runtime.machine.streams.output_is_console;
  runtime.run.input_not_console = !runtime.machine.streams.input_is_console;
  take_over_break_checking(runtime);
  if ((MODULE_FLAGS & BREAK_CHECKING_FLAG) != 0) runtime.special_keys.arm();
  runtime.subroutines.nesting = 0;
}

// Start-up, the program, the normal end. Every run-time error that no local
// handler took ends here, in the one report.
void run_frame(Runtime& runtime) {
  try {
    start_up(runtime);
    runtime.program_record.entry_point();
    end_program(runtime);
  } catch (const RuntimeError& error) {
    if (runtime.run.ending) throw;  // a failure while giving back
    report_runtime_error(runtime, error);
  }
}

}  // namespace

int runtime_startup(Runtime& runtime) {
  try {
    try {
      run_frame(runtime);
    } catch (const RuntimeError&) {
      // The report or the give-back failed (a write that cannot be made):
      // give back what is still held, without a second report.
      terminate_program(runtime, 0);
    }
  } catch (const ProcessEnd& end) {
    return end.exit_code;
  }
  return 0;  // not reached: every end throws ProcessEnd
}

}  // namespace vortanex
