#pragma once
#include <cstdint>

#include "runtime/runtime.h"

namespace vortanex {

// Lines that ran without their line starts: a guarded run of the step or the
// frame, whose guard made every check of those lines redundant. This does to
// the service countdown what those line starts would have done. Where the
// countdown would have run out within them, the service runs now, at the
// end: once at the unlimited pace (more calls in a row would only repeat it),
// once per batch at a limited pace (each keeps to the schedule, so the pace
// holds over every line). A request the service delivers is acted on as at a
// line start. The countdown is then what the line starts would have left.
// Inline where the countdown does not run out.
namespace detail {
void account_lines_to_a_service(Runtime& runtime, std::uint32_t lines);
}
inline void account_lines(Runtime& runtime, std::uint32_t lines) {
  if (lines < runtime.machine.lines_until_service) [[likely]] {
    runtime.machine.lines_until_service -= lines;
    return;
  }
  detail::account_lines_to_a_service(runtime, lines);
}

// Whether line starts may be left out for a while: no special-key event is
// pending. Until the next service nothing else can arrive (keys come only
// through the presenter, and a signal is acted on only at a service).
inline bool line_starts_may_wait(const Runtime& runtime) { return runtime.special_keys.event_pending == 0; }

}  // namespace vortanex
