#pragma once
#include <chrono>
#include <cstdint>

namespace vortanex {

struct Runtime;

// The schedule that keeps the program to Machine::pace: the lines run in
// batches, and a batch may not start before its time. Only the line starts'
// service call looks at it, so the pace costs the lines themselves nothing.
struct PaceSchedule {
  std::uint32_t lines_per_second = 0;  // the pace the schedule was made for
  std::chrono::steady_clock::time_point next_batch{};
};

// A batch is this long at the pace (or fewer lines when that is more than
// MAX_BATCH): long enough that the sleeps are few, short enough that the
// picture grows smoothly.
inline constexpr std::chrono::milliseconds PACE_BATCH_TIME{5};
inline constexpr std::uint32_t MAX_PACED_BATCH = 16384;
// A program further behind its schedule than this (after a key wait, a
// pause, a slow redraw) starts a new schedule rather than catching up.
inline constexpr std::chrono::milliseconds PACE_CATCH_UP_LIMIT{250};

// The lines of one batch at `lines_per_second`.
constexpr std::uint32_t paced_batch_lines(std::uint32_t lines_per_second) {
  const std::uint64_t lines = std::uint64_t{lines_per_second} * PACE_BATCH_TIME.count() / 1000;
  return lines < 1 ? 1 : lines > MAX_PACED_BATCH ? MAX_PACED_BATCH : static_cast<std::uint32_t>(lines);
}

// At a line start's service call when the pace is limited: waits (through
// the presenter, which keeps taking input) until the next batch may start,
// and returns the lines until the next service call. A key for the special
// keys, a terminating signal or a change of pace ends the wait early; then
// the next line comes back here to wait out the rest.
std::uint32_t keep_pace(Runtime& runtime);

}  // namespace vortanex
