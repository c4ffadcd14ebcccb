#pragma once
// The step on plain extended values (long double on the x87 unit), without
// line starts, bounds tests or fault tests: what guarded_advance_step runs
// once its guard has passed. Apart from it so that the benchmarks can place
// copies at several code offsets. Only on x86.
#include <cstdint>

#include "numeric/native_number.h"
#include "numeric/real.h"
#include "numeric/x87_unit.h"
#include "sim/star_table.h"
#include "sim/step_formulas.h"
#include "sim/step_lines.h"

namespace vortanex::plain {

// The unit's long double with the interface of the exact number types, and
// the store rule without its test: one rounding to single precision. A
// value at or beyond the threshold becomes an infinity and raises the
// overflow flag, which the guarded run reads afterwards. Division and root
// test nothing either: the flags tell.
struct UntestedStore {
  [[gnu::always_inline]] static long double square_root(long double x) { return x87::square_root(x); }
  [[gnu::always_inline]] static Real store(long double x) { return static_cast<Real>(x); }
};
using PlainExtended = NativeNumber<long double, UntestedStore>;

// The separation of one pair, as stored: dx, dy, r.
struct Separation {
  Real dx, dy, r;
};

[[gnu::always_inline]] inline Separation separation(const StarTable& t, int i, int j) {
  const Real dx = step_formulas::separation<PlainExtended>(t.x[j], t.x[i]);
  const Real dy = step_formulas::separation<PlainExtended>(t.y[j], t.y[i]);
  return {dx, dy, step_formulas::distance<PlainExtended>(dx, dy)};
}

[[gnu::always_inline]] inline Real acceleration(const StarTable& t, int j, Real r) {
  return step_formulas::acceleration<PlainExtended>(t.m[j], r);
}

// One component of the pair's acceleration added to star i's sum.
[[gnu::always_inline]] inline Real sum_with(Real d, Real r, Real accel, Real sum) {
  return step_formulas::pulled<PlainExtended>(d, r, accel, sum);
}

// The step of `passes` stars on plain extended values, with the operations
// of gravity_integrator.cpp: the velocity phase (each pair's separation,
// then its acceleration unless the two coincide), then the position phase.
// The sums of star i stay in registers until its velocity is updated; they
// are rounded to a Real at every addition, as stores, pair after pair in
// the order of j. The guard has made every value finite, so a star's pair
// with itself has dx = dy = r = +0 exactly, raises no flag and is skipped:
// it is counted, not computed. The loops count the checked step's line
// starts as they go. The other pairs are taken two at a time, the
// two computed side by side (they are independent until their sums), so that
// the processor overlaps their divisions and roots.
inline StepEnd step(StarTable& t, Real accel_before, int passes, Real dt) {
  StepEnd end{accel_before, static_cast<std::uint32_t>(passes), 2 * step_line_starts::LOOP_HEAD};
  for (int i = 0; i < passes; ++i) {
    Real ax = t.ax[i];
    Real ay = t.ay[i];
    // Every pair of star i, and its pair with itself skipped.
    end.lines += step_line_starts::VELOCITY_STAR + static_cast<std::uint32_t>(passes) * step_line_starts::PAIR;
    const auto add_pair = [&](const Separation& s, Real accel) {
      ax = sum_with(s.dx, s.r, accel, ax);
      ay = sum_with(s.dy, s.r, accel, ay);
      end.accel = accel;
      end.lines += step_line_starts::ACCELERATION;
    };
    const auto one_pair = [&](int j) {
      const Separation s = separation(t, i, j);
      if (s.r == Real{0}) {
        ++end.skipped_pairs;
        return;
      }
      add_pair(s, acceleration(t, j, s.r));
    };
    // The other stars j in ascending order, the k-th of them k or k + 1.
    const int others = passes - 1;
    const auto other = [i](int k) { return k < i ? k : k + 1; };
    int k = 0;
    for (; k + 1 < others; k += 2) {
      const int j0 = other(k);
      const int j1 = other(k + 1);
      const Separation s0 = separation(t, i, j0);
      const Separation s1 = separation(t, i, j1);
      if (s0.r == Real{0} || s1.r == Real{0}) [[unlikely]] {
        // Two stars in the same place: the pair that has a distance alone.
        if (s0.r == Real{0}) {
          ++end.skipped_pairs;
        } else {
          add_pair(s0, acceleration(t, j0, s0.r));
        }
        if (s1.r == Real{0}) {
          ++end.skipped_pairs;
        } else {
          add_pair(s1, acceleration(t, j1, s1.r));
        }
        continue;
      }
      const Real accel0 = acceleration(t, j0, s0.r);
      const Real accel1 = acceleration(t, j1, s1.r);
      add_pair(s0, accel0);
      add_pair(s1, accel1);
    }
    if (k < others) one_pair(other(k));
    t.ax[i] = ax;
    t.ay[i] = ay;
    t.vx[i] = step_formulas::advanced<PlainExtended>(t.vx[i], ax, dt);
    t.vy[i] = step_formulas::advanced<PlainExtended>(t.vy[i], ay, dt);
  }
  for (int i = 0; i < passes; ++i) {
    t.x[i] = step_formulas::advanced<PlainExtended>(t.x[i], t.vx[i], dt);
    t.ax[i] = Real{0};
    t.y[i] = step_formulas::advanced<PlainExtended>(t.y[i], t.vy[i], dt);
    t.ay[i] = Real{0};
    end.lines += step_line_starts::POSITION_STAR;
  }
  return end;
}

}  // namespace vortanex::plain
