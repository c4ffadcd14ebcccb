#pragma once
// Setting up and reading back the star table for integrator tests.
#include <bit>
#include <cstdint>
#include <optional>
#include <span>

#include "app/process.h"
#include "numeric/runtime_error.h"
#include "sim/gravity_integrator.h"

namespace vortanex::testing {

struct StarState {
  Real x = 0, y = 0, vx = 0, vy = 0, m = 0;
};

inline std::uint32_t bits_of(Real value) { return std::bit_cast<std::uint32_t>(value); }

// Stars 1..n from `stars` (stars[0] is star 1), n = its size, the time step.
inline void place_stars(Process& process, std::span<const StarState> stars, Real dt) {
  StarTable& table = process.program.stars;
  for (std::size_t k = 0; k < stars.size(); ++k) {
    table.x[k] = stars[k].x;
    table.y[k] = stars[k].y;
    table.vx[k] = stars[k].vx;
    table.vy[k] = stars[k].vy;
    table.m[k] = stars[k].m;
  }
  process.program.run.n = static_cast<Real>(stars.size());
  process.program.run.dt = dt;
}

// Star `star` (1-based) as the table holds it now.
inline StarState star_state(const Process& process, int star) {
  const StarTable& table = process.program.stars;
  const auto k = static_cast<std::size_t>(star - 1);
  return {table.x[k], table.y[k], table.vx[k], table.vy[k], table.m[k]};
}

// One step; the run-time error it raised, if any.
inline std::optional<RuntimeError> run_step(Process& process) {
  return under_local_handler([&] { advance_step(process, process.program); });
}

}  // namespace vortanex::testing
