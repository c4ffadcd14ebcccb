#pragma once
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// Half the field's width and height in AU, and the plotting bound on a
// star's own coordinates.
inline constexpr Real FIELD_HALF_WIDTH = 8;
inline constexpr Real FIELD_HALF_HEIGHT = 6;
inline constexpr Real PLOT_BOUND = 1000;

// One dot per star within 1000 AU, in its own colour, in the 16 x 12 AU
// field centred on star 1. Instances for the number type of every
// arithmetic (arithmetic_choice.h); the form without one uses the run's.
template <typename Number>
void plot_frame(Runtime& runtime, ProgramState& program);
void plot_frame(Runtime& runtime, ProgramState& program);

}  // namespace vortanex
