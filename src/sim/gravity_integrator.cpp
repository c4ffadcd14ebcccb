#include "sim/gravity_integrator.h"

#include "numeric/arithmetic_choice.h"
#include "numeric/count_up.h"
#include "numeric/real.h"
#include "runtime/line_check.h"
#include "runtime/runtime.h"
#include "runtime/subroutines.h"
#include "sim/program_lines.h"
#include "sim/step_formulas.h"

namespace vortanex {
namespace integrator_steps {

// value = (rate * dt) + value, the form of every velocity and position update.
template <typename Number>
void add_rate_times_dt(Real& value, Real rate, Real dt) {
  value = step_formulas::advanced<Number>(value, rate, dt);
}

// The program's two subroutines. The step enters them through the
// subroutine stack, as the program does, but their code is inlined into
// it: a call would spill the unit's stack and reload every working
// variable around it, once per pair.
template <typename Number>
[[gnu::always_inline]] inline void compute_separation(Runtime& runtime, ProgramState& program) {
  ProgramState& p = program;
  IntegratorWork& w = p.integrator;
  const StarArrays& a = p.arrays;

  begin_line(runtime, Statement::separation_dx);
  {
    const Real& x_j = element_address(a.x, w.j);  // the written order: j's element first
    w.dx = step_formulas::separation<Number>(x_j, element_address(a.x, w.i));
  }
  begin_line(runtime, Statement::separation_dy);
  {
    const Real& y_j = element_address(a.y, w.j);  // the written order: j's element first
    w.dy = step_formulas::separation<Number>(y_j, element_address(a.y, w.i));
  }
  begin_line(runtime, Statement::separation_r);
  w.r = step_formulas::distance<Number>(w.dx, w.dy);
  begin_line(runtime, Statement::separation_test);
  if (compare_reals(w.r, Real{0}) == Ordering::equal) w.coincident = Real{1};
  begin_line(runtime, Statement::separation_return);
  return_from_subroutine(runtime);
}

template <typename Number>
[[gnu::always_inline]] inline void accumulate_acceleration(Runtime& runtime, ProgramState& program) {
  ProgramState& p = program;
  IntegratorWork& w = p.integrator;
  const StarArrays& a = p.arrays;

  begin_line(runtime, Statement::acceleration_accel);
  w.accel = step_formulas::acceleration<Number>(element_address(a.m, w.j), w.r);
  begin_line(runtime, Statement::acceleration_ax);
  {
    Real& ax = element_address(a.ax, w.i);
    ax = step_formulas::pulled<Number>(w.dx, w.r, w.accel, ax);
  }
  begin_line(runtime, Statement::acceleration_ay);
  {
    Real& ay = element_address(a.ay, w.i);
    ay = step_formulas::pulled<Number>(w.dy, w.r, w.accel, ay);
  }
  begin_line(runtime, Statement::acceleration_return);
  return_from_subroutine(runtime);
}

// The sum of the accelerations on star i from every star j, one pair at a
// time: the separation, then (unless the two coincide) the acceleration.
template <typename Number>
[[gnu::always_inline]] inline void sum_accelerations(Runtime& runtime, ProgramState& program) {
  IntegratorWork& w = program.integrator;
  begin_line(runtime, Statement::pair_loop_head);
  w.j = Real{1};
  const Real j_limit = program.run.n;  // the limit is taken once, on entry
  while (!passed_limit(w.j, j_limit)) {
    begin_line(runtime, Statement::separation_call);
    call_subroutine(runtime, position_of(Statement::acceleration_test_call));
    compute_separation<Number>(runtime, program);
    begin_line(runtime, Statement::acceleration_test_call);
    if (compare_reals(w.coincident, Real{1}) != Ordering::equal) {
      call_subroutine(runtime, position_of(Statement::clear_coincident));
      accumulate_acceleration<Number>(runtime, program);
    }
    begin_line(runtime, Statement::clear_coincident);
    w.coincident = Real{0};
    begin_line(runtime, Statement::pair_loop_next);
    w.j = count_up(w.j);
  }
}

// Star i's velocity from its summed acceleration.
template <typename Number>
[[gnu::always_inline]] inline void kick_star(Runtime& runtime, ProgramState& program, Real dt) {
  const IntegratorWork& w = program.integrator;
  const StarArrays& a = program.arrays;
  begin_line(runtime, Statement::update_vx);
  {
    const std::int16_t i = real_to_integer(w.i);
    add_rate_times_dt<Number>(element_address(a.vx, i), element_address(a.ax, i), dt);
  }
  begin_line(runtime, Statement::update_vy);
  {
    const std::int16_t i = real_to_integer(w.i);
    add_rate_times_dt<Number>(element_address(a.vy, i), element_address(a.ay, i), dt);
  }
}

// Star i's position from its new velocity; its acceleration is cleared for
// the next step.
template <typename Number>
[[gnu::always_inline]] inline void drift_star(Runtime& runtime, ProgramState& program, Real dt) {
  IntegratorWork& w = program.integrator;
  const StarArrays& a = program.arrays;
  begin_line(runtime, Statement::update_x);
  {
    const std::int16_t i = real_to_integer(w.i);
    add_rate_times_dt<Number>(element_address(a.x, i), element_address(a.vx, i), dt);
  }
  begin_line(runtime, Statement::clear_ax);
  element_address(a.ax, w.i) = Real{0};
  begin_line(runtime, Statement::update_y);
  {
    const std::int16_t i = real_to_integer(w.i);
    add_rate_times_dt<Number>(element_address(a.y, i), element_address(a.vy, i), dt);
  }
  begin_line(runtime, Statement::clear_ay);
  element_address(a.ay, w.i) = Real{0};
}

// The velocity phase: accelerations from the positions at the start of the
// step; each star's velocity is updated as soon as its sum is complete.
template <typename Number>
[[gnu::always_inline]] inline void kick(Runtime& runtime, ProgramState& program, Real dt) {
  IntegratorWork& w = program.integrator;
  begin_line(runtime, Statement::velocity_loop_head);
  w.i = Real{1};
  const Real i_limit = program.run.n;  // the limit is taken once, on entry
  while (!passed_limit(w.i, i_limit)) {
    sum_accelerations<Number>(runtime, program);
    kick_star<Number>(runtime, program, dt);
    begin_line(runtime, Statement::velocity_loop_next);
    w.i = count_up(w.i);
  }
}

// The position phase, with the new velocities.
template <typename Number>
[[gnu::always_inline]] inline void drift(Runtime& runtime, ProgramState& program, Real dt) {
  IntegratorWork& w = program.integrator;
  begin_line(runtime, Statement::position_loop_head);
  w.i = Real{1};
  const Real i_limit = program.run.n;
  while (!passed_limit(w.i, i_limit)) {
    drift_star<Number>(runtime, program, dt);
    begin_line(runtime, Statement::position_loop_next);
    w.i = count_up(w.i);
  }
}

}  // namespace integrator_steps

template <typename Number>
void advance_step(Runtime& runtime, ProgramState& program) {
  const Real dt = program.run.dt;
  integrator_steps::kick<Number>(runtime, program, dt);
  integrator_steps::drift<Number>(runtime, program, dt);
}

// The instances of every arithmetic, in this one file. Each comes out as
// the same code as when it was compiled alone (compare objdump -d of
// advance_step<ExtendedReal>): the unit's step keeps begin_line,
// element_address and the subroutine calls inline.
#define VORTANEX_INSTANTIATE(Number) template void advance_step<Number>(Runtime&, ProgramState&);
VORTANEX_FOR_EACH_NUMBER(VORTANEX_INSTANTIATE)
#undef VORTANEX_INSTANTIATE

void advance_step(Runtime& runtime, ProgramState& program) {
  on_arithmetic(runtime.numeric.arithmetic, [&]<typename Number>() { advance_step<Number>(runtime, program); });
}

}  // namespace vortanex
