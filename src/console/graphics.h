#pragma once
#include <cstdint>

#include "numeric/real.h"

namespace vortanex {

struct Runtime;

// The three drawing operations of mode 12. All fail with "Illegal function
// call" in mode 0. The mapping computes with the intermediates of a number
// type (arithmetic_choice.h; instances for every arithmetic of the host):
// the program's plotter names its own; the forms without one use the
// run's arithmetic.
template <typename Number>
void set_viewport(Runtime& runtime, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// The y-upward world window over the viewport.
template <typename Number>
void set_world_window(Runtime& runtime, Real x1, Real y1, Real x2, Real y2);
// One pixel in the colour's low 8 bits (above 15: 15), mapped through the
// window, wrapped to 16 bits and clipped to the viewport.
template <typename Number>
void plot_point(Runtime& runtime, Real x, Real y, std::int16_t colour);

void set_viewport(Runtime& runtime, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void set_world_window(Runtime& runtime, Real x1, Real y1, Real x2, Real y2);
void plot_point(Runtime& runtime, Real x, Real y, std::int16_t colour);

// The mapping's two formulas, for code that maps points as plot_point does
// (the guarded frame). The scale of a window: span / (high - low), in
// extended precision, kept as a double.
template <typename Number>
double window_scale(std::int16_t span, double low, double high) {
  return round_to_double(Number(static_cast<double>(span)) / (Number(high) - Number(low)));
}
// A coordinate's distance from the window's edge in pixels, (value - edge)
// * scale, in extended precision, as plot_point rounds it to a 32-bit
// integer ("Overflow" beyond); `round` is real_to_integer32 on `Number`.
template <typename Number>
auto window_offset(Real value, double edge, double scale) {
  return (Number(value) - Number(edge)) * Number(scale);
}

}  // namespace vortanex
