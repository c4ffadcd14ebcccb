#include "sim/guarded_step.h"

#include "numeric/arithmetic_choice.h"
#include "runtime/runtime.h"
#include "sim/gravity_integrator.h"

#if VORTANEX_HAS_X87
#include "numeric/all_finite.h"
#include "runtime/guarded_run.h"
#include "sim/program_lines.h"
#include "sim/step_lines.h"

namespace vortanex {
namespace {

// The store rule without its test: one rounding to single precision. A
// value at or beyond the threshold becomes an infinity and raises the
// overflow flag, which the guarded run reads afterwards.
[[gnu::always_inline]] inline Real plain_store(long double value) { return static_cast<Real>(value); }

// What the plain step changes in the star table, kept to be put back.
struct SavedMotion {
  StarTable::Column x, y, vx, vy, ax, ay;

  explicit SavedMotion(const StarTable& t) : x(t.x), y(t.y), vx(t.vx), vy(t.vy), ax(t.ax), ay(t.ay) {}
  void restore(StarTable& t) const {
    t.x = x;
    t.y = y;
    t.vx = vx;
    t.vy = vy;
    t.ax = ax;
    t.ay = ay;
  }
};

// What the plain step leaves besides the table: the acceleration of the
// last pair that had one, and the pairs skipped as coincident.
struct PlainStepEnd {
  Real accel;
  std::uint32_t skipped_pairs = 0;
};

// The separation of one pair, as stored: dx, dy, r.
struct Separation {
  Real dx, dy, r;
};

[[gnu::always_inline]] inline Separation plain_separation(const StarTable& t, int i, int j) {
  using Extended = long double;
  const Real dx = plain_store(Extended{t.x[j]} - t.x[i]);
  const Real dy = plain_store(Extended{t.y[j]} - t.y[i]);
  const Real r = plain_store(x87::square_root(Extended{dx} * dx + Extended{dy} * dy));
  return {dx, dy, r};
}

[[gnu::always_inline]] inline Real plain_acceleration(const StarTable& t, int j, Real r) {
  using Extended = long double;
  return plain_store(Extended{t.m[j]} / (Extended{r} * r) * Extended{GRAVITY_CONSTANT});
}

// One component of the pair's acceleration added to star i's sum.
[[gnu::always_inline]] inline Real plain_sum(Real d, Real r, Real accel, Real sum) {
  using Extended = long double;
  return plain_store(Extended{d} / r * accel + sum);
}

// The step of `passes` stars on plain extended values, with the operations
// of gravity_integrator_steps.h: the velocity phase (each pair's separation,
// then its acceleration unless the two coincide), then the position phase.
// The sums of star i stay in registers until its velocity is updated; they
// are rounded to a Real at every addition, as stores, pair after pair in
// the order of j. The guard has made every value finite, so a star's pair
// with itself has dx = dy = r = +0 exactly, raises no flag and is skipped:
// it is counted, not computed. The other pairs are taken two at a time, the
// two computed side by side (they are independent until their sums), so that
// the processor overlaps their divisions and roots.
PlainStepEnd plain_step(StarTable& t, Real accel_before, int passes, Real dt) {
  using Extended = long double;
  PlainStepEnd end{accel_before, static_cast<std::uint32_t>(passes)};
  for (int i = 0; i < passes; ++i) {
    Real ax = t.ax[i];
    Real ay = t.ay[i];
    const auto add_pair = [&](const Separation& s, Real accel) {
      ax = plain_sum(s.dx, s.r, accel, ax);
      ay = plain_sum(s.dy, s.r, accel, ay);
      end.accel = accel;
    };
    const auto one_pair = [&](int j) {
      const Separation s = plain_separation(t, i, j);
      if (s.r == Real{0}) {
        ++end.skipped_pairs;
        return;
      }
      add_pair(s, plain_acceleration(t, j, s.r));
    };
    // The other stars j in ascending order, the k-th of them k or k + 1.
    const int others = passes - 1;
    const auto other = [i](int k) { return k < i ? k : k + 1; };
    int k = 0;
    for (; k + 1 < others; k += 2) {
      const int j0 = other(k);
      const int j1 = other(k + 1);
      const Separation s0 = plain_separation(t, i, j0);
      const Separation s1 = plain_separation(t, i, j1);
      if (s0.r == Real{0} || s1.r == Real{0}) [[unlikely]] {
        // Two stars in the same place: the pair that has a distance alone.
        if (s0.r == Real{0}) {
          ++end.skipped_pairs;
        } else {
          add_pair(s0, plain_acceleration(t, j0, s0.r));
        }
        if (s1.r == Real{0}) {
          ++end.skipped_pairs;
        } else {
          add_pair(s1, plain_acceleration(t, j1, s1.r));
        }
        continue;
      }
      const Real accel0 = plain_acceleration(t, j0, s0.r);
      const Real accel1 = plain_acceleration(t, j1, s1.r);
      add_pair(s0, accel0);
      add_pair(s1, accel1);
    }
    if (k < others) one_pair(other(k));
    t.ax[i] = ax;
    t.ay[i] = ay;
    t.vx[i] = plain_store(Extended{ax} * dt + t.vx[i]);
    t.vy[i] = plain_store(Extended{ay} * dt + t.vy[i]);
  }
  for (int i = 0; i < passes; ++i) {
    t.x[i] = plain_store(Extended{t.vx[i]} * dt + t.x[i]);
    t.ax[i] = Real{0};
    t.y[i] = plain_store(Extended{t.vy[i]} * dt + t.y[i]);
    t.ay[i] = Real{0};
  }
  return end;
}

bool step_may_run_plain(const Runtime& runtime, const ProgramState& program) {
  const StarTable& t = program.stars;
  // The coincidence flag is 0 between steps; only the first pair would see
  // another value.
  return runtime.numeric.arithmetic == Arithmetic::hardware && program.run.n < Real{16} &&
         program.integrator.coincident == Real{0} &&
         has_room_for_calls(runtime.subroutines, 1) && line_starts_may_wait(runtime) &&
         all_finite(std::span<const Real>(&program.run.dt, 1)) && all_finite(t.x) && all_finite(t.y) &&
         all_finite(t.vx) && all_finite(t.vy) && all_finite(t.m) && all_finite(t.ax) && all_finite(t.ay);
}

}  // namespace

void guarded_advance_step(Runtime& runtime, ProgramState& program) {
  if (!step_may_run_plain(runtime, program)) {
    advance_step(runtime, program);
    return;
  }
  StarTable& table = program.stars;
  const int passes = counting_passes(program.run.n);
  const SavedMotion saved(table);
  PlainStepEnd end;
  run_guarded(
      runtime, runtime.guarded_steps,
      [&] {
        end = plain_step(table, program.integrator.accel, passes, program.run.dt);
        return true;
      },
      [&] {
        IntegratorWork& w = program.integrator;
        w.accel = end.accel;
        w.i = Real{1};
        if (passes > 0) {
          // The last pair is the last star with itself: no distance, skipped.
          const Real past_last = static_cast<Real>(passes + 1);
          w.i = past_last;
          w.j = past_last;
          w.dx = w.dy = w.r = Real{0};
          // The separation's call kept its return position in the slot
          // above the current nesting.
          runtime.subroutines.return_positions[static_cast<std::size_t>(runtime.subroutines.nesting)] =
              position_of(Statement::acceleration_test_call);
        }
        runtime.run.current_statement =
            position_of(passes > 0 ? Statement::position_loop_next : Statement::position_loop_head);
        return step_lines(passes, end.skipped_pairs);
      },
      [&] {
        saved.restore(table);
        advance_step<ExtendedReal>(runtime, program);
      });
}

}  // namespace vortanex

#else

namespace vortanex {
void guarded_advance_step(Runtime& runtime, ProgramState& program) { advance_step(runtime, program); }
}  // namespace vortanex

#endif
