#pragma once
// The step's loops, statements and subroutines as the program has them,
// written once, as templates on how they run (`Run`):
//   - CheckedRun<Number>: every line start checked (begin_line), every
//     statement evaluated on the exact arithmetic `Number`; the checked
//     step (gravity_integrator.cpp).
//   - the ending of a clean plain or certified step (guarded_step.cpp):
//     after those have done the table's work, the last pass of each loop
//     runs on, leaving the working variables, the subroutine stack and the
//     statement as the checked step leaves them.
// A run gives its `runtime`, the statement at each line start (`line`),
// whether each counting loop resumes at its last pass (`resumes_at_last_pass`),
// and each statement's stored result.
#include <cstdint>

#include "numeric/count_up.h"
#include "numeric/element_address.h"
#include "numeric/real.h"
#include "runtime/line_check.h"
#include "runtime/runtime.h"
#include "runtime/subroutines.h"
#include "sim/program_lines.h"
#include "sim/program_state.h"
#include "sim/step_formulas.h"
#include "sim/step_lines.h"

namespace vortanex::step_loops {

// The last pass of a counting loop from 1 to `limit`, or 1 where it makes
// none.
[[gnu::always_inline]] inline Real last_pass(Real limit) {
  const int passes = counting_passes(limit);
  return passes > 0 ? static_cast<Real>(passes) : Real{1};
}

template <typename Number>
struct CheckedRun {
  Runtime& runtime;

  [[gnu::always_inline]] void line(Statement statement) { begin_line(runtime, statement); }
  static constexpr bool resumes_at_last_pass = false;

  [[gnu::always_inline]] static Real separation(Real to, Real from) {
    return step_formulas::separation<Number>(to, from);
  }
  [[gnu::always_inline]] static Real distance(Real dx, Real dy) { return step_formulas::distance<Number>(dx, dy); }
  [[gnu::always_inline]] static Real acceleration(Real m, Real r) {
    return step_formulas::acceleration<Number>(m, r);
  }
  [[gnu::always_inline]] static Real pulled(Real d, Real r, Real accel, Real sum) {
    return step_formulas::pulled<Number>(d, r, accel, sum);
  }
  [[gnu::always_inline]] static Real advanced(Real value, Real rate, Real dt) {
    return step_formulas::advanced<Number>(value, rate, dt);
  }
};

// value = (rate * dt) + value, the form of every velocity and position update.
template <typename Run>
void add_rate_times_dt(Run& run, Real& value, Real rate, Real dt) {
  value = run.advanced(value, rate, dt);
}

// The program's two subroutines. The step enters them through the
// subroutine stack, as the program does, but their code is inlined into
// it: a call would spill the unit's stack and reload every working
// variable around it, once per pair.
template <typename Run>
[[gnu::always_inline]] inline void compute_separation(Run& run, ProgramState& program) {
  ProgramState& p = program;
  IntegratorWork& w = p.integrator;
  const StarArrays& a = p.arrays;

  run.line(Statement::separation_dx);
  {
    const Real& x_j = element_address(a.x, w.j);  // the written order: j's element first
    w.dx = run.separation(x_j, element_address(a.x, w.i));
  }
  run.line(Statement::separation_dy);
  {
    const Real& y_j = element_address(a.y, w.j);  // the written order: j's element first
    w.dy = run.separation(y_j, element_address(a.y, w.i));
  }
  run.line(Statement::separation_r);
  w.r = run.distance(w.dx, w.dy);
  run.line(Statement::separation_test);
  if (compare_reals(w.r, Real{0}) == Ordering::equal) w.coincident = Real{1};
  run.line(Statement::separation_return);
  return_from_subroutine(run.runtime);
}

template <typename Run>
[[gnu::always_inline]] inline void accumulate_acceleration(Run& run, ProgramState& program) {
  ProgramState& p = program;
  IntegratorWork& w = p.integrator;
  const StarArrays& a = p.arrays;

  run.line(Statement::acceleration_accel);
  w.accel = run.acceleration(element_address(a.m, w.j), w.r);
  run.line(Statement::acceleration_ax);
  {
    Real& ax = element_address(a.ax, w.i);
    ax = run.pulled(w.dx, w.r, w.accel, ax);
  }
  run.line(Statement::acceleration_ay);
  {
    Real& ay = element_address(a.ay, w.i);
    ay = run.pulled(w.dy, w.r, w.accel, ay);
  }
  run.line(Statement::acceleration_return);
  return_from_subroutine(run.runtime);
}

// The sum of the accelerations on star i from every star j, one pair at a
// time: the separation, then (unless the two coincide) the acceleration.
template <typename Run>
[[gnu::always_inline]] inline void sum_accelerations(Run& run, ProgramState& program) {
  IntegratorWork& w = program.integrator;
  run.line(Statement::pair_loop_head);
  w.j = Real{1};
  if constexpr (Run::resumes_at_last_pass) w.j = last_pass(program.run.n);
  const Real j_limit = program.run.n;  // the limit is taken once, on entry
  while (!passed_limit(w.j, j_limit)) {
    run.line(Statement::separation_call);
    call_subroutine(run.runtime, position_of(Statement::acceleration_test_call));
    compute_separation(run, program);
    run.line(Statement::acceleration_test_call);
    if (compare_reals(w.coincident, Real{1}) != Ordering::equal) {
      call_subroutine(run.runtime, position_of(Statement::clear_coincident));
      accumulate_acceleration(run, program);
    }
    run.line(Statement::clear_coincident);
    w.coincident = Real{0};
    run.line(Statement::pair_loop_next);
    w.j = count_up(w.j);
  }
}

// Star i's velocity from its summed acceleration.
template <typename Run>
[[gnu::always_inline]] inline void kick_star(Run& run, ProgramState& program, Real dt) {
  const IntegratorWork& w = program.integrator;
  const StarArrays& a = program.arrays;
  run.line(Statement::update_vx);
  {
    const std::int16_t i = real_to_integer(w.i);
    add_rate_times_dt(run, element_address(a.vx, i), element_address(a.ax, i), dt);
  }
  run.line(Statement::update_vy);
  {
    const std::int16_t i = real_to_integer(w.i);
    add_rate_times_dt(run, element_address(a.vy, i), element_address(a.ay, i), dt);
  }
}

// Star i's position from its new velocity; its acceleration is cleared for
// the next step.
template <typename Run>
[[gnu::always_inline]] inline void drift_star(Run& run, ProgramState& program, Real dt) {
  IntegratorWork& w = program.integrator;
  const StarArrays& a = program.arrays;
  run.line(Statement::update_x);
  {
    const std::int16_t i = real_to_integer(w.i);
    add_rate_times_dt(run, element_address(a.x, i), element_address(a.vx, i), dt);
  }
  run.line(Statement::clear_ax);
  element_address(a.ax, w.i) = Real{0};
  run.line(Statement::update_y);
  {
    const std::int16_t i = real_to_integer(w.i);
    add_rate_times_dt(run, element_address(a.y, i), element_address(a.vy, i), dt);
  }
  run.line(Statement::clear_ay);
  element_address(a.ay, w.i) = Real{0};
}

// The velocity phase: accelerations from the positions at the start of the
// step; each star's velocity is updated as soon as its sum is complete.
template <typename Run>
[[gnu::always_inline]] inline void kick(Run& run, ProgramState& program, Real dt) {
  IntegratorWork& w = program.integrator;
  run.line(Statement::velocity_loop_head);
  w.i = Real{1};
  if constexpr (Run::resumes_at_last_pass) w.i = last_pass(program.run.n);
  const Real i_limit = program.run.n;  // the limit is taken once, on entry
  while (!passed_limit(w.i, i_limit)) {
    sum_accelerations(run, program);
    kick_star(run, program, dt);
    run.line(Statement::velocity_loop_next);
    w.i = count_up(w.i);
  }
}

// The position phase, with the new velocities.
template <typename Run>
[[gnu::always_inline]] inline void drift(Run& run, ProgramState& program, Real dt) {
  IntegratorWork& w = program.integrator;
  run.line(Statement::position_loop_head);
  w.i = Real{1};
  if constexpr (Run::resumes_at_last_pass) w.i = last_pass(program.run.n);
  const Real i_limit = program.run.n;
  while (!passed_limit(w.i, i_limit)) {
    drift_star(run, program, dt);
    run.line(Statement::position_loop_next);
    w.i = count_up(w.i);
  }
}

template <typename Run>
[[gnu::always_inline]] inline void step(Run& run, ProgramState& program) {
  const Real dt = program.run.dt;
  kick(run, program, dt);
  drift(run, program, dt);
}

}  // namespace vortanex::step_loops
