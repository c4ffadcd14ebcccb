#pragma once
#include <array>

#include "numeric/element_address.h"
#include "numeric/real.h"

namespace vortanex {

inline constexpr int MAX_STARS = 15;

// Seven parallel arrays of Real indexed 1..MAX_STARS. Every access goes
// through element_address with the array's descriptor.
struct StarTable {
  using Column = std::array<Real, MAX_STARS>;
  Column x{}, y{};    // position, AU
  Column vx{}, vy{};  // velocity, AU per year
  Column m{};         // mass, solar masses
  Column ax{}, ay{};  // acceleration accumulators, AU per year squared

  static constexpr ArrayDescriptor describe(Column& column) {
    return ArrayDescriptor{column.data(), 1, sizeof(Real), MAX_STARS, 1};
  }
};

// The descriptors, fixed for the whole run, as element access sees them.
struct StarArrays {
  ArrayDescriptor x, y, vx, vy, m, ax, ay;
  explicit StarArrays(StarTable& t)
      : x(StarTable::describe(t.x)), y(StarTable::describe(t.y)), vx(StarTable::describe(t.vx)),
        vy(StarTable::describe(t.vy)), m(StarTable::describe(t.m)), ax(StarTable::describe(t.ax)),
        ay(StarTable::describe(t.ay)) {}
  StarArrays(const StarArrays&) = delete;
  StarArrays& operator=(const StarArrays&) = delete;
};

}  // namespace vortanex
