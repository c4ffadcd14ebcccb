#pragma once
#include <cstdint>

#include "numeric/real_type.h"

namespace vortanex {

// What a plain or certified step leaves besides the table: the acceleration
// of the last pair that had one, and the pairs skipped as coincident.
struct StepEnd {
  Real accel;
  std::uint32_t skipped_pairs = 0;
};

// The passes of one of the step's or the frame's counting loops from 1 to
// `limit`, for a limit below 16 (the counter is a Real; the loop runs while
// it is not past the limit).
constexpr int counting_passes(Real limit) { return limit < Real{1} ? 0 : static_cast<int>(limit); }

// The line starts of one step of `passes` stars with `skipped_pairs` pairs
// skipped as coincident: the two loop heads; per star the pair loop's head,
// the velocity updates and the velocity loop's advance (4), and the
// position phase's five lines (5); per pair the call, the separation's five
// lines, the test, the clearing and the advance (9); per pair not skipped
// the acceleration's four lines.
constexpr std::uint32_t step_lines(int passes, std::uint32_t skipped_pairs) {
  const auto n = static_cast<std::uint32_t>(passes);
  return 2 + 9 * n + 9 * n * n + 4 * (n * n - skipped_pairs);
}

// The line starts of one frame of `passes` stars with `drawn` dots: the
// loop's head and the return; per star the two coordinates, the reference
// test, the bound test and the loop's advance (5); the reference star's six
// lines once; per dot drawn its four lines.
constexpr std::uint32_t frame_lines(int passes, int drawn) {
  const auto n = static_cast<std::uint32_t>(passes);
  return 2 + 5 * n + (n > 0 ? 6 : 0) + 4 * static_cast<std::uint32_t>(drawn);
}

}  // namespace vortanex
