#include "runtime/pacing.h"

#include "runtime/runtime.h"
#include "runtime/terminating_signals.h"

namespace vortanex {

std::uint32_t keep_pace(Runtime& runtime) {
  using Clock = std::chrono::steady_clock;
  Machine& machine = runtime.machine;
  PaceSchedule& schedule = runtime.pace_schedule;
  const std::uint32_t rate = machine.pace.lines_per_second;
  const std::uint32_t batch = paced_batch_lines(rate);
  Clock::time_point now = Clock::now();
  const bool fresh = schedule.lines_per_second != rate || now > schedule.next_batch + PACE_CATCH_UP_LIMIT;
  if (fresh) {
    // A new pace, or a program held up elsewhere: the batch starts now.
    schedule.lines_per_second = rate;
    schedule.next_batch = now;
  }
  while (now < schedule.next_batch) {
    const bool interrupted = runtime.special_keys.event_pending != 0 || machine.pace.lines_per_second != rate;
    if (interrupted) return 1;  // the line start acts on it, the next one waits on
    machine.presenter->rest(machine, schedule.next_batch);
    act_on_pending_signals(runtime);
    now = Clock::now();
  }
  schedule.next_batch += std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(
      std::uint64_t{batch} * 1'000'000'000 / rate));
  return batch;
}

}  // namespace vortanex
