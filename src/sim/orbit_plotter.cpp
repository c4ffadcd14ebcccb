/*
 * Runs the frame's statements (frame_loop.h) as a checked run for one number type; the plain
 * overload takes that type from the runtime's arithmetic, and the macro emits an instance for each
 * one.
 */
#include "sim/orbit_plotter.h"

#include "numeric/arithmetic_choice.h"
#include "sim/frame_loop.h"

namespace vortanex {

template <typename Number>
void plot_frame(Runtime& runtime, ProgramState& program) {
  frame_loop::CheckedRun<Number> run;
  frame_loop::run_frame(run, runtime, program);
}

#define VORTANEX_INSTANTIATE(Number) template void plot_frame<Number>(Runtime&, ProgramState&);
VORTANEX_FOR_EACH_NUMBER(VORTANEX_INSTANTIATE)
#undef VORTANEX_INSTANTIATE

void plot_frame(Runtime& runtime, ProgramState& program) {
  on_arithmetic(runtime.numeric.arithmetic, [&]<typename Number>() { plot_frame<Number>(runtime, program); });
}

}  // namespace vortanex
