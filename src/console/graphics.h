#pragma once
#include <cstdint>
#include <utility>

#include "numeric/certified_store.h"
#include "numeric/real.h"
#include "runtime/graphics_state.h"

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

// The world window as set_world_window keeps it over a viewport of the
// given spans: its edges in order (exact double copies of the Reals) and
// its scales (window_scale).
struct WorldWindow {
  std::int16_t span_x = 0, span_y = 0;  // the viewport's spans the scales are for
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double sx = 0, sy = 0;
};
// The window set_world_window(x1, y1, x2, y2) sets over a viewport of these
// spans, with nothing written; false, with nothing computed, where it is
// collapsed (x1 == x2 or y1 == y2), which set_world_window refuses with
// "Illegal function call". Raises nothing for finite Reals.
// `current`, where given, is the graphics' state: where its window is
// active over the same span and has the same width, exact in double, its
// scale is taken (every scale the state keeps is window_scale's over its
// spans and edges).
template <typename Number>
bool world_window(std::int16_t span_x, std::int16_t span_y, Real x1, Real y1, Real x2, Real y2, WorldWindow& window,
                  const GraphicsState* current = nullptr);
// Its edges alone (false where collapsed), as set_world_window takes them.
inline bool world_edges(Real x1, Real y1, Real x2, Real y2, WorldWindow& window);
// (keep_world_window, which leaves what set_world_window of such a window
// leaves, is in graphics_state_writes.h.)

// The mapping's two formulas, for code that maps points as plot_point does
// (the guarded frame). The scale of a window: span / (high - low), in
// extended precision, kept as a double. Certified in double where the
// double difference is exact (two-sum), and so the extended one too, and
// the double quotient is the extended one rounded to double
// (double_rounded_quotient, certified_store.h); elsewhere evaluated on
// `Number`, which raises "Division by zero" for a zero width. The same
// double on every arithmetic. (The x87 unit's own division is cheaper
// than the certification: there it is taken as it is.)
namespace detail {
template <typename Number>
[[gnu::noinline]] double exact_window_scale(std::int16_t span, double low, double high) {
  return round_to_double(Number(static_cast<double>(span)) / (Number(high) - Number(low)));
}
}  // namespace detail

template <typename Number>
double window_scale(std::int16_t span, double low, double high) {
  if constexpr (Number::divides_in_hardware) {
    return round_to_double(Number(static_cast<double>(span)) / (Number(high) - Number(low)));
  } else {
    const double width = high - low;
    double scale;
    if (sum_is_exact(high, -low, width) && double_rounded_quotient(static_cast<double>(span), width, scale))
        [[likely]] {
      return scale;
    }
    return detail::exact_window_scale<Number>(span, low, high);
  }
}
// A coordinate's distance from the window's edge in pixels, (value - edge)
// * scale, in extended precision, as plot_point rounds it to a 32-bit
// integer ("Overflow" beyond); `round` is real_to_integer32 on `Number`.
template <typename Number>
auto window_offset(Real value, double edge, double scale) {
  return (Number(value) - Number(edge)) * Number(scale);
}

// Whether high - low and known_high - known_low are the same width, each
// exact in double and so each the extended width too: then a window of
// that width over the same span has the same scale.
[[gnu::always_inline]] inline bool same_width(double low, double high, double known_low, double known_high) {
  const double width = high - low;
  const double known = known_high - known_low;
  return width == known && sum_is_exact(high, -low, width) && sum_is_exact(known_high, -known_low, known);
}

[[gnu::always_inline]] inline bool world_edges(Real x1, Real y1, Real x2, Real y2, WorldWindow& window) {
  double left = x1, right = x2, bottom = y1, top = y2;  // widening is exact
  if (left == right || bottom == top) return false;
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
  window.x1 = left;
  window.x2 = right;
  window.y1 = bottom;
  window.y2 = top;
  return true;
}

template <typename Number>
[[gnu::always_inline]] inline bool world_window(std::int16_t span_x, std::int16_t span_y, Real x1, Real y1, Real x2,
                                                Real y2, WorldWindow& window, const GraphicsState* current) {
  if (!world_edges(x1, y1, x2, y2, window)) return false;
  window.span_x = span_x;
  window.span_y = span_y;
  const bool same_x = current != nullptr && current->window_active && current->span_x == span_x &&
                      same_width(window.x1, window.x2, current->x1, current->x2);
  const bool same_y = current != nullptr && current->window_active && current->span_y == span_y &&
                      same_width(window.y1, window.y2, current->y1, current->y2);
  window.sx = same_x ? current->sx : window_scale<Number>(span_x, window.x1, window.x2);
  window.sy = same_y ? current->sy : window_scale<Number>(span_y, window.y1, window.y2);
  return true;
}

}  // namespace vortanex
