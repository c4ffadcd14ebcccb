#pragma once
#include <cstdint>

#include "numeric/real_type.h"
#include "sim/program_lines.h"

namespace vortanex {

// What a plain or certified step leaves besides the table: the acceleration
// of the last pair that had one, the pairs skipped as coincident, and the
// line starts of the checked step that it stands for, counted by its loops.
struct StepEnd {
  Real accel;
  std::uint32_t skipped_pairs = 0;
  std::uint32_t lines = 0;
};

// The line starts of each part of the step, from the program's own lines:
// a loop's head; per pair the call, the separation's lines, the test, the
// clearing and the advance; per pair not skipped the acceleration's lines;
// per star of the velocity phase the pair loop's head, the velocity updates
// and the advance; per star of the position phase its lines.
namespace step_line_starts {
constexpr std::uint32_t from_to(Statement first, Statement last) {
  return position_of(last) - position_of(first) + 1;
}
inline constexpr std::uint32_t LOOP_HEAD = 1;
inline constexpr std::uint32_t PAIR = from_to(Statement::separation_call, Statement::acceleration_test_call) +
                                      from_to(Statement::separation_dx, Statement::separation_return) +
                                      from_to(Statement::clear_coincident, Statement::pair_loop_next);
inline constexpr std::uint32_t ACCELERATION = from_to(Statement::acceleration_accel, Statement::acceleration_return);
inline constexpr std::uint32_t VELOCITY_STAR =
    from_to(Statement::pair_loop_head, Statement::pair_loop_head) + from_to(Statement::update_vx, Statement::velocity_loop_next);
inline constexpr std::uint32_t POSITION_STAR = from_to(Statement::update_x, Statement::position_loop_next);
}  // namespace step_line_starts

// The passes of one of the step's or the frame's counting loops from 1 to
// `limit`, for a limit below 16 (the counter is a Real; the loop runs while
// it is not past the limit).
constexpr int counting_passes(Real limit) { return limit < Real{1} ? 0 : static_cast<int>(limit); }

// The line starts of one frame of `passes` stars with `drawn` dots: the
// loop's head and the return; per star the two coordinates, the reference
// test, the bound test and the loop's advance (5); the reference star's six
// lines once; per dot drawn its four lines.
constexpr std::uint32_t frame_lines(int passes, int drawn) {
  const auto n = static_cast<std::uint32_t>(passes);
  return 2 + 5 * n + (n > 0 ? 6 : 0) + 4 * static_cast<std::uint32_t>(drawn);
}

}  // namespace vortanex
