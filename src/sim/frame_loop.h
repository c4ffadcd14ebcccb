#pragma once
// plot_frame's statements, written once, on how they run: `Run` is the
// checked run of a number type (plot_frame<Number>, below), or the ending
// run of a clean guarded frame (guarded_frame.cpp), which leaves the
// frame's state from these same statements once its dots are known.
#include <cstdint>

#include "console/graphics.h"
#include "numeric/compare_reals.h"
#include "numeric/count_up.h"
#include "numeric/element_address.h"
#include "numeric/real.h"
#include "runtime/line_check.h"
#include "runtime/runtime.h"
#include "sim/orbit_plotter.h"
#include "sim/program_lines.h"
#include "sim/program_state.h"

namespace vortanex {
namespace frame_loop {

// The frame's statements. A run gives, besides a line start
// (line(runtime, statement)):
//   past_limit(i, limit), next_pass(i)  the loop's test and advance;
//   element(column, i), element(column, subscript)
//                                       a star's coordinate, at the
//                                       counter or a constant subscript;
//   first_star(i)                       the reference test;
//   field_left(reference_x), field_right(reference_x),
//   field_bottom(reference_y), field_top(reference_y)
//                                       the field's edges as stored;
//   out_of_bound(x, y)                  the plotting bound's test;
//   stored(value)                       a Real taken to the arithmetic and
//                                       stored (the dot's colour);
//   viewport(runtime, x1, y1, x2, y2), window(runtime, x1, y1, x2, y2),
//   dot(runtime, x, y, colour)          the drawing statements.
template <typename Run>
[[gnu::always_inline]] inline void run_frame(Run& run, Runtime& runtime, ProgramState& program) {
  ProgramState& p = program;
  PlotterWork& w = p.plotter;
  const StarArrays& a = p.arrays;

  run.line(runtime, Statement::plot_loop_head);
  w.i = Real{1};
  const Real limit = p.run.n;  // the limit is taken once, on entry
  while (!run.past_limit(w.i, limit)) {
    run.line(runtime, Statement::take_plot_x);
    w.plot_x = run.element(a.x, w.i);
    run.line(runtime, Statement::take_plot_y);
    w.plot_y = run.element(a.y, w.i);
    run.line(runtime, Statement::test_reference_star);
    if (run.first_star(w.i)) {
      // The field follows star 1 whether or not star 1 is drawn.
      run.line(runtime, Statement::take_reference_x);
      w.reference_x = run.element(a.x, std::int16_t{1});
      run.line(runtime, Statement::take_reference_y);
      w.reference_y = run.element(a.y, std::int16_t{1});
      run.line(runtime, Statement::set_field_left);
      w.field_left = run.field_left(w.reference_x);
      run.line(runtime, Statement::set_field_right);
      w.field_right = run.field_right(w.reference_x);
      run.line(runtime, Statement::set_field_bottom);
      w.field_bottom = run.field_bottom(w.reference_y);
      run.line(runtime, Statement::set_field_top);
      w.field_top = run.field_top(w.reference_y);
    }
    run.line(runtime, Statement::test_plot_bound);
    if (!run.out_of_bound(w.plot_x, w.plot_y)) {
      run.line(runtime, Statement::set_dot_colour);
      w.dot_colour = run.stored(w.i);
      run.line(runtime, Statement::plot_viewport);
      run.viewport(runtime, 0, 0, 639, 479);
      run.line(runtime, Statement::plot_window);
      run.window(runtime, w.field_left, w.field_bottom, w.field_right, w.field_top);
      run.line(runtime, Statement::plot_dot);
      run.dot(runtime, w.plot_x, w.plot_y, real_to_integer(w.dot_colour));
    }
    run.line(runtime, Statement::plot_loop_next);
    w.i = run.next_pass(w.i);
  }
  run.line(runtime, Statement::plot_return);
  return_from_subroutine(runtime);
}

inline constexpr Real FIRST_STAR = 1;

inline bool below(Real value, Real bound) { return compare_reals(value, bound) == Ordering::less; }

// Every statement checked, on `Number`: each line start checks, the field
// and the colour are evaluated on the arithmetic, the drawing operations
// run, the counter counts up.
template <typename Number>
struct CheckedRun {
  // (Each inline at once: so, plot_frame<Number> is the same code as when
  // its statements were written out in it.)
  [[gnu::always_inline]] static void line(Runtime& runtime, Statement statement) { begin_line(runtime, statement); }
  [[gnu::always_inline]] static Real next_pass(Real i) { return count_up(i); }
  [[gnu::always_inline]] static bool past_limit(Real i, Real limit) { return passed_limit(i, limit); }
  [[gnu::always_inline]] static bool first_star(Real i) { return compare_reals(i, FIRST_STAR) == Ordering::equal; }
  // The bound is on the star's own coordinates, and inclusive. (By
  // reference: y is read only where x is inside.)
  [[gnu::always_inline]] static bool out_of_bound(const Real& x, const Real& y) {
    return passed_limit(x, PLOT_BOUND) || passed_limit(y, PLOT_BOUND) || below(x, -PLOT_BOUND) ||
           below(y, -PLOT_BOUND);
  }
  [[gnu::always_inline]] static Real element(const ArrayDescriptor& column, Real i) {
    return element_address(column, real_to_integer(i));
  }
  [[gnu::always_inline]] static Real element(const ArrayDescriptor& column, std::int16_t subscript) {
    return element_address(column, subscript);
  }
  [[gnu::always_inline]] static Real field_left(Real x) { return round_to_real(Number(x) - FIELD_HALF_WIDTH); }
  [[gnu::always_inline]] static Real field_right(Real x) { return round_to_real(Number(x) + FIELD_HALF_WIDTH); }
  [[gnu::always_inline]] static Real field_bottom(Real y) { return round_to_real(Number(y) - FIELD_HALF_HEIGHT); }
  [[gnu::always_inline]] static Real field_top(Real y) { return round_to_real(Number(y) + FIELD_HALF_HEIGHT); }
  [[gnu::always_inline]] static Real stored(Real value) { return round_to_real(Number(value)); }
  [[gnu::always_inline]] static void viewport(Runtime& runtime, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                              std::int16_t y2) {
    set_viewport<Number>(runtime, x1, y1, x2, y2);
  }
  [[gnu::always_inline]] static void window(Runtime& runtime, Real x1, Real y1, Real x2, Real y2) {
    set_world_window<Number>(runtime, x1, y1, x2, y2);
  }
  [[gnu::always_inline]] static void dot(Runtime& runtime, Real x, Real y, std::int16_t colour) {
    plot_point<Number>(runtime, x, y, colour);
  }
};

}  // namespace frame_loop
}  // namespace vortanex
