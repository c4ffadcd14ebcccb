#pragma once
#include <cstdint>

#include "numeric/real.h"

namespace vortanex {

struct Process;

// The three drawing operations of mode 12. All fail with "Illegal function
// call" in mode 0.
void set_viewport(Process& process, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// The y-upward world window over the viewport.
void set_world_window(Process& process, Real x1, Real y1, Real x2, Real y2);
// One pixel in the colour's low 8 bits (above 15: 15), mapped through the
// window, wrapped to 16 bits and clipped to the viewport.
void plot_point(Process& process, Real x, Real y, std::int16_t colour);

}  // namespace vortanex
