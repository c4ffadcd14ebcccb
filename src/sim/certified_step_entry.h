#pragma once
#include <cstdint>

#include "numeric/floating_point.h"
#include "numeric/real_type.h"
#include "sim/star_table.h"
#include "sim/step_lines.h"

namespace vortanex {

// The number of statements one step of `passes` stars with `skipped_pairs`
// coincident pairs evaluates (each certified or exact): per pair dx, dy and
// r (the star's pair with itself is counted, not computed), per pair not
// skipped accel, ax and ay, per star vx, vy, x and y.
constexpr std::uint64_t certified_step_statements(int passes, std::uint32_t skipped_pairs) {
  const auto n = static_cast<std::uint64_t>(passes);
  return 3 * (n * n - n) + 3 * (n * n - skipped_pairs) + 4 * n;
}


// One certified step (certified_step.h) of a bare table on the exact
// arithmetic `Exact`, in vector lanes of the given width (which the
// processor must have), with the number of statements it evaluated exactly.
// Raises the run-time error of a statement that faults. Instances for every
// number type of the host (arithmetic_choice.h).
template <typename Exact>
StepEnd certified_table_step(StarTable& table, Real accel_before, int passes, Real dt, VectorLanes lanes,
                             std::uint32_t& exact);

}  // namespace vortanex
