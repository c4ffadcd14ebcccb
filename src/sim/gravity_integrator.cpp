/*
 * Turns the run's arithmetic, known only at run time, into a template argument: on_arithmetic
 * calls the lambda with the matching number type.
 */
#include "sim/gravity_integrator.h"

#include "numeric/arithmetic_choice.h"
#include "runtime/runtime.h"

// The instances are in gravity_integrator_<arithmetic>.cpp; here the forms
// on the run's arithmetic.
namespace vortanex {

void compute_separation(Runtime& runtime, ProgramState& program) {
  // The explicit template argument selects the template; without it this function would call
  // itself.
  on_arithmetic(runtime.numeric.arithmetic, [&]<typename Number>() { compute_separation<Number>(runtime, program); });
}

void accumulate_acceleration(Runtime& runtime, ProgramState& program) {
  on_arithmetic(runtime.numeric.arithmetic,
                [&]<typename Number>() { accumulate_acceleration<Number>(runtime, program); });
}

void advance_step(Runtime& runtime, ProgramState& program) {
  // Chosen once per step: the loops inside keep the same Number for every pair.
  on_arithmetic(runtime.numeric.arithmetic, [&]<typename Number>() { advance_step<Number>(runtime, program); });
}

}  // namespace vortanex
