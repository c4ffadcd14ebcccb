#include "sim/guarded_step.h"

#include <span>

#include "numeric/all_finite.h"
#include "numeric/arithmetic_choice.h"
#include "runtime/replayed_run.h"
#include "runtime/runtime.h"
#include "sim/certified_step.h"
#include "sim/certified_step_entry.h"
#include "sim/gravity_integrator.h"
#include "sim/program_lines.h"
#include "sim/step_lines.h"
#include "sim/step_loops.h"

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

// The ending of a clean plain or certified step, whose work is in the table:
// the checked step's loops run on from the last pass of each, which writes
// again every working variable the earlier passes wrote, and leaves the
// subroutine stack and the statement as they leave them. Its line starts
// record the statement only; the step's own loops counted them. The
// statements that write the table leave what it holds; those of the
// working variables are certified (the last pair is the last star with
// itself: no distance, and no acceleration).
template <typename Exact>
struct EndingRun {
  Runtime& runtime;
  certified::Statements<Exact> statements{};

  [[gnu::always_inline]] void line(Statement statement) {
    detail::record_statement(runtime.run.current_statement, position_of(statement));
  }
  static constexpr bool resumes_at_last_pass = true;

  [[gnu::always_inline]] Real separation(Real to, Real from) { return statements.separation(to, from); }
  [[gnu::always_inline]] Real distance(Real dx, Real dy) { return statements.distance(dx, dy); }
  [[gnu::always_inline]] Real acceleration(Real m, Real r) { return statements.acceleration(m, r); }
  static Real pulled(Real /*d*/, Real /*r*/, Real /*accel*/, Real sum) { return sum; }
  static Real advanced(Real value, Real /*rate*/, Real /*dt*/) { return value; }
};

// What the checked step leaves besides the table after a clean step, and
// the number of its line starts.
template <typename Exact>
std::uint32_t leave_clean_step(Runtime& runtime, ProgramState& program, const StepEnd& end) {
  // The one working variable a pass need not write: the acceleration, which
  // a coincident pair leaves as the last pair that had one set it, and which
  // the step kept.
  program.integrator.accel = end.accel;
  EndingRun<Exact> ending{runtime};
  step_loops::step(ending, program);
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
        return leave_clean_step<Exact>(runtime, program, end);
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
      [&] { return leave_clean_step<ExtendedReal>(runtime, program, end); },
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
