#pragma once
// The certified step: the step's statements evaluated in IEEE double, each
// stored only where its bound proves that the exact arithmetic `Exact`
// stores the same Real, and evaluated on `Exact` itself where the proof
// fails (step_formulas.h has the formulas and their bounds). Without line
// starts, bounds tests or subroutine bookkeeping: what the run takes once a
// guard has shown those redundant (guarded_step.cpp). A statement that would
// fault raises its run-time error from its exact evaluation; the caller puts
// the saved state back and runs the checked step, which reports it.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "numeric/certified_store.h"
#include "numeric/real_type.h"
#include "sim/star_table.h"
#include "sim/step_formulas.h"
#include "sim/step_lines.h"

namespace vortanex::certified {

// The products dx / r * accel and dy / r * accel of the sums' statements in
// double, as dx * (accel / r) and dy * (accel / r): one division for the two,
// and still two roundings after the exact operands, which is what the sum's
// bound counts (step_formulas::pulled_bound), whatever their order.
[[gnu::always_inline]] inline double per_distance(Real r, Real accel) {
  return static_cast<double>(accel) / static_cast<double>(r);
}
[[gnu::always_inline]] inline double term_of(Real d, double accel_per_distance) {
  return static_cast<double>(d) * accel_per_distance;
}
[[gnu::always_inline]] inline void pair_terms(Real dx, Real dy, Real r, Real accel, double& term_x, double& term_y) {
  const double each = per_distance(r, accel);
  term_x = term_of(dx, each);
  term_y = term_of(dy, each);
}

// The statements of one arithmetic, counting those evaluated exactly.
template <typename Exact>
struct Statements {
  std::uint32_t exact = 0;

  // One operation on two Reals needs no bound: its double result rounds to
  // the Real of the exact result (53 bits >= 2 x 24 + 2), and so does the
  // extended one. Only an overflow, an infinity here, goes the exact way,
  // where it raises its fault.
  [[gnu::always_inline]] Real separation(Real to, Real from) {
    const Real rounded = step_formulas::separation<FloatNumber>(to, from);
    if (std::isfinite(rounded)) [[likely]] return store_exactly_rounded<Exact>(rounded);
    return exact_separation(to, from);
  }

  // A zero root is exact: the squares of Reals do not underflow in double.
  // So is a zero acceleration: that of a mass of zero.
  [[gnu::always_inline]] Real distance(Real dx, Real dy) {
    return certified_statement<Exact>(
        [&]<typename Number>() { return step_formulas::distance<Number>(dx, dy); },
        [](double value) { return step_formulas::distance_bound<Exact>(value); }, is_zero, exact);
  }

  [[gnu::always_inline]] Real acceleration(Real m, Real r) {
    return certified_statement<Exact>(
        [&]<typename Number>() { return step_formulas::acceleration<Number>(m, r); },
        step_formulas::acceleration_bound, is_zero, exact);
  }

  // ax = dx / r * accel + ax (and ay), with its first part in double as
  // the step evaluates it (pair_terms).
  [[gnu::always_inline]] Real pulled(Real d, Real r, Real accel, Real sum) {
    return pulled_term(term_of(d, per_distance(r, accel)), d, r, accel, sum);
  }

  // The same statement with its first part, term = dx / r * accel, already
  // evaluated in double (pairs_with). A zero sum is exact when the product
  // is zero (then it is the old sum); otherwise it may be a cancellation,
  // and goes the exact way.
  [[gnu::always_inline]] Real pulled_term(double term, Real d, Real r, Real accel, Real sum) {
    return certified_statement<Exact>(
        [&]<typename Number>() {
          if constexpr (std::is_same_v<Number, DoubleNumber>) {
            return term + static_cast<double>(sum);
          } else {
            return step_formulas::pulled<Number>(d, r, accel, sum);
          }
        },
        [sum](double value) { return step_formulas::pulled_bound(value, sum); },
        [&](double value) { return value == 0 && (d == Real{0} || accel == Real{0}); }, exact);
  }

  // The product of two Reals is exact in double, so the result is exact
  // where the sum is: a time step of a power of two often puts such a sum
  // on a half-way point itself, which the x87 rounds once, as double does.
  [[gnu::always_inline]] Real advanced(Real value, Real rate, Real dt) {
    return certified_statement<Exact>(
        [&]<typename Number>() { return step_formulas::advanced<Number>(value, rate, dt); },
        step_formulas::advanced_bound,
        [&](double result) { return sum_is_exact(static_cast<double>(rate) * dt, value, result); }, exact);
  }

 private:
  static bool is_zero(double value) { return value == 0; }

  [[gnu::noinline]] Real exact_separation(Real to, Real from) {
    ++exact;
    return step_formulas::separation<Exact>(to, from);
  }
};

// The pairs (i, j) of the velocity phase: what each contributes to star
// i's sums, for every i side by side (the compiler puts the stars i into
// the processor's vector lanes), pair j after pair j. Lanes past the last
// star are skipped.
inline constexpr int LANES = 16;
struct PairTable {
  // [j][i]: for a given j, the stars i lie side by side.
  alignas(64) double term_x[LANES][LANES], term_y[LANES][LANES];  // dx / r * accel, before the sum
  alignas(64) std::int32_t skipped[LANES][LANES];                 // coincident (or past the last star)
  alignas(64) Real r[LANES][LANES], accel[LANES][LANES];
  // The differences are not kept: the rare exact sum takes them again from
  // the positions (separation_of), the same Real on every arithmetic.
};

// dx or dy of the pair (j, i), as pairs_with stores it once its exact
// evaluation has shown it finite.
template <typename Exact>
[[gnu::always_inline]] inline Real separation_of(Real to, Real from) {
  return store_exactly_rounded<Exact>(step_formulas::separation<FloatNumber>(to, from));
}

// The certified roots of the pairs (j, i), and whether each is certain. The
// pair (i, j) has the same root as (j, i) on every arithmetic: its
// differences are those of (j, i) with the sign changed, exactly, so the
// squares, their sum and the double root are the same bits, and so are the
// bound and the test. Each unordered pair's root is taken once, from the
// row of the smaller star, and copied to the other; a root that is not
// certain is still evaluated exactly for each order, as the checked step
// does (pairs_with).
struct RootTable {
  alignas(64) Real r[LANES][LANES];
  alignas(64) std::int32_t certain[LANES][LANES];
};

template <typename Exact>
[[gnu::always_inline]] inline void roots_of(const Real (&x)[LANES], const Real (&y)[LANES], int passes,
                                            RootTable& roots) {
  for (int j = 0; j < passes; ++j) {
    // From a multiple of four, so that whole vector lanes are filled: the
    // few pairs below j+1 it takes again are the same bits.
    for (int i = (j + 1) & ~3; i < LANES; ++i) {
      const double r_value =
          step_formulas::distance<DoubleNumber>(separation_of<Exact>(x[j], x[i]), separation_of<Exact>(y[j], y[i]));
      roots.certain[j][i] =
          store_if_certain(r_value, step_formulas::distance_bound<Exact>(r_value), roots.r[j][i]);
    }
  }
  for (int j = 0; j < passes; ++j) {
    for (int i = 0; i < j; ++i) {
      roots.r[j][i] = roots.r[i][j];
      roots.certain[j][i] = roots.certain[i][j];
    }
    roots.r[j][j] = Real{0};
    roots.certain[j][j] = 0;
  }
}

// Pair j with every star i: separation, acceleration and the two terms,
// with the root from `roots`, certified or (rarely, one pair at a time
// afterwards) exact.
template <typename Exact>
[[gnu::always_inline]] inline void pairs_with(const Real (&x)[LANES], const Real (&y)[LANES], Real m, int j,
                                              int passes, const RootTable& roots, PairTable& p,
                                              Statements<Exact>& s) {
  const Real xj = x[j];
  const Real yj = y[j];
  alignas(64) std::int32_t certain[LANES];
  std::int32_t all_certain = 1;
  for (int i = 0; i < LANES; ++i) {
    const Real dx = separation_of<Exact>(xj, x[i]);
    const Real dy = separation_of<Exact>(yj, y[i]);
    const Real r = roots.r[j][i];
    const bool r_certain = roots.certain[j][i] != 0;
    const double accel_value = step_formulas::acceleration<DoubleNumber>(m, r);
    Real accel;
    const bool accel_certain = store_if_certain(accel_value, step_formulas::acceleration_bound(accel_value), accel);
    // The first part of each sum's statement, dx / r * accel, before the
    // addition that must wait for the sum so far (pair_terms).
    pair_terms(dx, dy, r, accel, p.term_x[j][i], p.term_y[j][i]);
    // A root of 0 is both differences exactly 0 on every arithmetic (the
    // double root of the smallest nonzero difference still stores as a
    // nonzero Real): the pair is coincident.
    const bool skipped = (r == Real{0}) | (i >= passes);
    p.skipped[j][i] = skipped;
    p.r[j][i] = r;
    p.accel[j][i] = accel;
    // An overflowing difference makes the root infinite, never certain.
    certain[i] = skipped | (int{r_certain} & int{accel_certain});
    all_certain &= certain[i];
  }
  if (all_certain) [[likely]] return;
  for (int i = 0; i < passes; ++i) {
    if (certain[i]) [[likely]] continue;
    // An overflowing difference raises its fault here.
    const Real dx = s.separation(xj, x[i]);
    const Real dy = s.separation(yj, y[i]);
    const Real r = s.distance(dx, dy);
    const Real accel = s.acceleration(m, r);
    p.r[j][i] = r;
    p.accel[j][i] = accel;
    pair_terms(dx, dy, r, accel, p.term_x[j][i], p.term_y[j][i]);
  }
}

// One component of pair j's acceleration added to every star's sum;
// `position` is that component of every star's position.
template <typename Exact>
[[gnu::always_inline]] inline void add_terms(const double (&term)[LANES], const std::int32_t (&skipped)[LANES],
                                             const Real (&position)[LANES], int j, const Real (&r)[LANES],
                                             const Real (&accel)[LANES], Real (&sum)[LANES], int passes,
                                             Statements<Exact>& s) {
  alignas(64) Real before[LANES];
  alignas(64) std::int32_t certain[LANES];
  std::int32_t all_certain = 1;
  for (int i = 0; i < LANES; ++i) {
    before[i] = sum[i];
    const double value = term[i] + static_cast<double>(sum[i]);
    Real stored;
    const bool ok = store_if_certain(value, step_formulas::pulled_bound(value, sum[i]), stored);
    sum[i] = skipped[i] ? sum[i] : stored;
    certain[i] = skipped[i] | ok;
    all_certain &= certain[i];
  }
  if (all_certain) [[likely]] return;
  for (int i = 0; i < passes; ++i) {
    if (certain[i]) [[likely]] continue;
    sum[i] = s.pulled_term(term[i], separation_of<Exact>(position[j], position[i]), r[i], accel[i], before[i]);
  }
}

// One step of `passes` stars, as plain::step (plain_step.h) does it on the
// unit, statement for statement: each pair (i, j) of the velocity phase
// adds to star i's sums in the order of j, each star's velocity follows
// its sums, then the position phase. The pairs of the velocity phase are
// independent of each other but for the sums, so all their separations,
// distances and accelerations come first, and then the sums, of every
// star at once, pair j after pair j. The guard has made every value
// finite.
template <typename Exact>
[[gnu::always_inline]] inline StepEnd step(StarTable& t, Real accel_before, int passes, Real dt,
                                           Statements<Exact>& s) {
  alignas(64) Real x[LANES], y[LANES], ax[LANES], ay[LANES];
  for (int i = 0; i < LANES; ++i) {
    const int from = i < passes ? i : 0;
    x[i] = t.x[from];
    y[i] = t.y[from];
    ax[i] = t.ax[from];
    ay[i] = t.ay[from];
  }
  RootTable roots;
  roots_of<Exact>(x, y, passes, roots);
  PairTable p;
  for (int j = 0; j < passes; ++j) pairs_with(x, y, t.m[j], j, passes, roots, p, s);
  for (int j = 0; j < passes; ++j) {
    add_terms(p.term_x[j], p.skipped[j], x, j, p.r[j], p.accel[j], ax, passes, s);
    add_terms(p.term_y[j], p.skipped[j], y, j, p.r[j], p.accel[j], ay, passes, s);
  }
  // What the checked step leaves: the skipped pairs, the acceleration of
  // the last pair, in the order (i, j), that had one, and its line starts.
  StepEnd end{accel_before, 0, 2 * step_line_starts::LOOP_HEAD};
  bool last_found = false;
  for (int i = passes - 1; i >= 0; --i) {
    for (int j = passes - 1; j >= 0; --j) {
      end.lines += step_line_starts::PAIR;
      if (p.skipped[j][i]) {
        ++end.skipped_pairs;
        continue;
      }
      end.lines += step_line_starts::ACCELERATION;
      if (!last_found) {
        end.accel = p.accel[j][i];
        last_found = true;
      }
    }
  }
  for (int i = 0; i < passes; ++i) {
    t.ax[i] = ax[i];
    t.ay[i] = ay[i];
    t.vx[i] = s.advanced(t.vx[i], ax[i], dt);
    t.vy[i] = s.advanced(t.vy[i], ay[i], dt);
    end.lines += step_line_starts::VELOCITY_STAR;
  }
  for (int i = 0; i < passes; ++i) {
    t.x[i] = s.advanced(t.x[i], t.vx[i], dt);
    t.ax[i] = Real{0};
    t.y[i] = s.advanced(t.y[i], t.vy[i], dt);
    t.ay[i] = Real{0};
    end.lines += step_line_starts::POSITION_STAR;
  }
  return end;
}

}  // namespace vortanex::certified
