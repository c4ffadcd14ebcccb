#include "sim/guarded_step.h"

#include <span>

#include "numeric/all_finite.h"
#include "numeric/arithmetic_choice.h"
#include "runtime/replayed_run.h"
#include "runtime/runtime.h"
#include "sim/certified_step_entry.h"
#include "sim/gravity_integrator.h"
#include "sim/program_lines.h"
#include "sim/step_lines.h"

#if VORTANEX_HAS_X87
#include "runtime/guarded_run.h"
#include "sim/plain_step.h"
#endif

namespace vortanex {
namespace {

// What a guarded step changes in the star table, kept to be put back.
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

bool step_may_skip_checks(const Runtime& runtime, const ProgramState& program) {
  const StarTable& t = program.stars;
  // The coincidence flag is 0 between steps; only the first pair would see
  // another value.
  return program.run.n < Real{16} && program.integrator.coincident == Real{0} &&
         has_room_for_calls(runtime.subroutines, 1) && line_starts_may_wait(runtime) &&
         all_finite(std::span<const Real>(&program.run.dt, 1)) && all_finite(t.x) && all_finite(t.y) &&
         all_finite(t.vx) && all_finite(t.vy) && all_finite(t.m) && all_finite(t.ax) && all_finite(t.ay);
}

// What the checked step leaves besides the table after a clean step, and
// the number of its line starts, as the step's loops counted them.
std::uint32_t leave_clean_step(Runtime& runtime, ProgramState& program, int passes, const StepEnd& end) {
  IntegratorWork& w = program.integrator;
  w.accel = end.accel;
  w.i = Real{1};
  if (passes > 0) {
    // The last pair is the last star with itself: no distance, skipped.
    const Real past_last = static_cast<Real>(passes + 1);
    w.i = past_last;
    w.j = past_last;
    w.dx = w.dy = w.r = Real{0};
    // The separation's call kept its return position in the slot above the
    // current nesting.
    runtime.subroutines.return_positions[static_cast<std::size_t>(runtime.subroutines.nesting)] =
        position_of(Statement::acceleration_test_call);
  }
  runtime.run.current_statement =
      position_of(passes > 0 ? Statement::position_loop_next : Statement::position_loop_head);
  return end.lines;
}

template <typename Exact>
void certified_step_on(Runtime& runtime, ProgramState& program) {
  StarTable& table = program.stars;
  const int passes = counting_passes(program.run.n);
  const SavedMotion saved(table);
  StepEnd end;
  std::uint32_t exact = 0;
  GuardedRunCounts& counts = runtime.guarded_steps;
  run_with_replay(
      runtime, counts,
      [&] {
        try {
          end = certified_table_step<Exact>(table, program.integrator.accel, passes, program.run.dt,
                                            runtime.numeric.lanes, exact);
        } catch (const RuntimeError&) {
          return false;  // the checked step reports it
        }
        return true;
      },
      [&] {
        counts.statements += certified_step_statements(passes, end.skipped_pairs);
        counts.exact_statements += exact;
        counts.runs_with_exact_statements += exact != 0 ? 1 : 0;
        return leave_clean_step(runtime, program, passes, end);
      },
      [&] {
        saved.restore(table);
        advance_step<Exact>(runtime, program);
      });
}

}  // namespace

void certified_advance_step(Runtime& runtime, ProgramState& program) {
  if (!step_may_skip_checks(runtime, program)) {
    advance_step(runtime, program);
    return;
  }
  on_arithmetic(runtime.numeric.arithmetic,
                [&]<typename Number>() { certified_step_on<Number>(runtime, program); });
}

#if VORTANEX_HAS_X87
// Aligned to a cache line, so that the plain step's loops lie the same way
// in every binary: code like theirs runs up to a fifth slower or faster
// with its place within the 64-byte lines (the copies in
// bench/integrator_bench.cpp).
[[gnu::aligned(64)]] void unit_plain_advance_step(Runtime& runtime, ProgramState& program) {
  if (runtime.numeric.arithmetic != Arithmetic::hardware || !step_may_skip_checks(runtime, program)) {
    advance_step(runtime, program);
    return;
  }
  StarTable& table = program.stars;
  const int passes = counting_passes(program.run.n);
  const SavedMotion saved(table);
  StepEnd end;
  run_guarded(
      runtime, runtime.guarded_steps,
      [&] {
        end = plain::step(table, program.integrator.accel, passes, program.run.dt);
        return true;
      },
      [&] { return leave_clean_step(runtime, program, passes, end); },
      [&] {
        saved.restore(table);
        advance_step<ExtendedReal>(runtime, program);
      });
}
#else
void unit_plain_advance_step(Runtime& runtime, ProgramState& program) { advance_step(runtime, program); }
#endif

void guarded_advance_step(Runtime& runtime, ProgramState& program) {
  if (runtime.checked_only) {
    advance_step(runtime, program);
  } else {
    // The certified step, on the unit too: as measured (docs/numbers.md),
    // it is faster than the unit's own plain step in every lane width.
    certified_advance_step(runtime, program);
  }
}

}  // namespace vortanex
