#include "sim/orbit_plotter.h"

#include "console/graphics.h"
#include "numeric/arithmetic_choice.h"
#include "numeric/count_up.h"
#include "runtime/line_check.h"
#include "runtime/runtime.h"
#include "sim/program_lines.h"
#include "runtime/subroutines.h"

namespace vortanex {
namespace {

constexpr Real FIRST_STAR = 1;

bool below(Real value, Real bound) { return compare_reals(value, bound) == Ordering::less; }

}  // namespace

template <typename Number>
void plot_frame(Runtime& runtime, ProgramState& program) {
  ProgramState& p = program;
  PlotterWork& w = p.plotter;
  const StarArrays& a = p.arrays;

  begin_line(runtime, Statement::plot_loop_head);
  w.i = Real{1};
  const Real limit = p.run.n;  // the limit is taken once, on entry
  while (!passed_limit(w.i, limit)) {
    begin_line(runtime, Statement::take_plot_x);
    w.plot_x = element_address(a.x, real_to_integer(w.i));
    begin_line(runtime, Statement::take_plot_y);
    w.plot_y = element_address(a.y, real_to_integer(w.i));
    begin_line(runtime, Statement::test_reference_star);
    if (compare_reals(w.i, FIRST_STAR) == Ordering::equal) {
      // The field follows star 1 whether or not star 1 is drawn.
      begin_line(runtime, Statement::take_reference_x);
      w.reference_x = element_address(a.x, std::int16_t{1});
      begin_line(runtime, Statement::take_reference_y);
      w.reference_y = element_address(a.y, std::int16_t{1});
      begin_line(runtime, Statement::set_field_left);
      w.field_left = round_to_real(Number(w.reference_x) - FIELD_HALF_WIDTH);
      begin_line(runtime, Statement::set_field_right);
      w.field_right = round_to_real(Number(w.reference_x) + FIELD_HALF_WIDTH);
      begin_line(runtime, Statement::set_field_bottom);
      w.field_bottom = round_to_real(Number(w.reference_y) - FIELD_HALF_HEIGHT);
      begin_line(runtime, Statement::set_field_top);
      w.field_top = round_to_real(Number(w.reference_y) + FIELD_HALF_HEIGHT);
    }
    begin_line(runtime, Statement::test_plot_bound);
    // The bound is on the star's own coordinates, and inclusive.
    const bool out_of_bound = passed_limit(w.plot_x, PLOT_BOUND) || passed_limit(w.plot_y, PLOT_BOUND) ||
                              below(w.plot_x, -PLOT_BOUND) || below(w.plot_y, -PLOT_BOUND);
    if (!out_of_bound) {
      begin_line(runtime, Statement::set_dot_colour);
      w.dot_colour = round_to_real(Number(w.i));
      begin_line(runtime, Statement::plot_viewport);
      set_viewport<Number>(runtime, 0, 0, 639, 479);
      begin_line(runtime, Statement::plot_window);
      set_world_window<Number>(runtime, w.field_left, w.field_bottom, w.field_right, w.field_top);
      begin_line(runtime, Statement::plot_dot);
      plot_point<Number>(runtime, w.plot_x, w.plot_y, real_to_integer(w.dot_colour));
    }
    begin_line(runtime, Statement::plot_loop_next);
    w.i = count_up(w.i);
  }
  begin_line(runtime, Statement::plot_return);
  return_from_subroutine(runtime);
}

#define VORTANEX_INSTANTIATE(Number) template void plot_frame<Number>(Runtime&, ProgramState&);
VORTANEX_FOR_EACH_NUMBER(VORTANEX_INSTANTIATE)
#undef VORTANEX_INSTANTIATE

void plot_frame(Runtime& runtime, ProgramState& program) {
  on_arithmetic(runtime.numeric.arithmetic, [&]<typename Number>() { plot_frame<Number>(runtime, program); });
}

}  // namespace vortanex
