#pragma once
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// One dot per star within 1000 AU, in its own colour, in the 16 x 12 AU
// field centred on star 1.
void plot_frame(Runtime& runtime, ProgramState& program);

}  // namespace vortanex
