#include "runtime/job_control.h"

#include "runtime/break_checking.h"
#include "runtime/runtime.h"
#include "runtime/terminating_signals.h"

namespace vortanex {

void act_on_job_control(Runtime& runtime) {
  std::atomic<unsigned>& requests = runtime.run.signal_handlers.job_control;
  const unsigned seen = requests.exchange(0);
  if (seen == 0) return;
  Machine& machine = runtime.machine;
  if ((seen & STOP_REQUESTED) != 0) {
    // Given back in the order of the end: the last taken first.
    give_back_break_checking(runtime);
    machine.presenter->suspend(machine);
    stop_process();
    requests.fetch_and(~CONTINUED);  // the continue that woke us
    machine.presenter->resume(machine);
    take_over_break_checking(runtime);
    return;
  }
  machine.presenter->resume(machine);
  renew_break_checking(runtime);
}

}  // namespace vortanex
