/*
 * Works off lines that reach or pass the end of the service countdown, running the service on the
 * way.
 */
#include "runtime/line_accounting.h"

#include "runtime/line_check.h"

namespace vortanex {

void detail::account_lines_to_a_service(Runtime& runtime, std::uint32_t lines) {
  Machine& machine = runtime.machine;
  while (lines >= machine.lines_until_service) {
    lines -= machine.lines_until_service;
    service_machine(runtime);
    if (runtime.special_keys.event_pending != 0) poll_special_keys(runtime);
    if (!machine.pace.limited()) {
      // Whole countdowns left out: their lines count all the same.
      machine.lines_before_countdown += lines - lines % machine.lines_until_service;
      lines %= machine.lines_until_service;
    }
  }
  // The loop leaves fewer lines than the countdown, so it stays at least 1, as begin_line's
  // decrement to zero needs.
  machine.lines_until_service -= lines;
}

}  // namespace vortanex
