#pragma once
// What the viewport and the world window write into GraphicsState, inline:
// set_viewport and set_world_window (graphics.cpp) are built from these,
// and the guarded frame's ending run leaves a clean frame's state with
// them (set_viewport_alone, keep_world_window, take_drawing_colour), so
// that with its constant viewport the checks fold away and the writes are
// the operations' own.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "console/graphics.h"
#include "console/text_cells.h"
#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace detail {

[[noreturn]] inline void illegal_function_call() { raise_runtime_error(error::ILLEGAL_FUNCTION_CALL); }

// Orders two corners as unsigned 16-bit values: a negative value counts as
// larger than any screen coordinate, and so fails the bound.
inline std::pair<std::int16_t, std::int16_t> ordered_span(std::int16_t a, std::int16_t b, int limit) {
  const auto ua = static_cast<std::uint16_t>(a);
  const auto ub = static_cast<std::uint16_t>(b);
  if (ua == ub) illegal_function_call();
  const std::uint16_t low = std::min(ua, ub);
  const std::uint16_t high = std::max(ua, ub);
  if (high > limit) illegal_function_call();
  return {static_cast<std::int16_t>(low), static_cast<std::int16_t>(high)};
}

template <typename Number>
void compute_scale(GraphicsState& graphics) {
  graphics.sx = window_scale<Number>(graphics.span_x, graphics.x1, graphics.x2);
  graphics.sy = window_scale<Number>(graphics.span_y, graphics.y1, graphics.y2);
}

// set_viewport without the window's scales.
[[gnu::always_inline]] inline void set_viewport_alone(Runtime& runtime, std::int16_t x1, std::int16_t y1,
                                                      std::int16_t x2, std::int16_t y2) {
  begin_screen_operation(runtime);
  GraphicsState& graphics = runtime.graphics;
  graphics.left = 0;
  graphics.top = 0;
  graphics.right = PIXEL_WIDTH - 1;
  graphics.bottom = PIXEL_HEIGHT - 1;
  graphics.origin_x = 0;
  graphics.origin_y = 0;
  graphics.span_x = PIXEL_WIDTH - 1;
  graphics.span_y = PIXEL_HEIGHT - 1;
  const auto [top, bottom] = ordered_span(y1, y2, PIXEL_HEIGHT - 1);
  const auto [left, right] = ordered_span(x1, x2, PIXEL_WIDTH - 1);
  if (!runtime.machine.screen.is_graphics()) illegal_function_call();
  graphics.left = left;
  graphics.right = right;
  graphics.top = top;
  graphics.bottom = bottom;
  graphics.origin_x = left;
  graphics.origin_y = top;
  graphics.span_x = static_cast<std::int16_t>(right - left);
  graphics.span_y = static_cast<std::int16_t>(bottom - top);
}

// The window's edges; its scales are the caller's.
[[gnu::always_inline]] inline void keep_edges(GraphicsState& graphics, const WorldWindow& window) {
  graphics.x1 = window.x1;
  graphics.x2 = window.x2;
  graphics.y1 = window.y1;
  graphics.y2 = window.y2;
  graphics.window_active = true;
}

// The colour plot_point draws in: the low 8 bits of `colour`, and 15 for
// any above.
[[gnu::always_inline]] inline void take_drawing_colour(GraphicsState& graphics, std::int16_t colour) {
  const auto low_byte = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour));
  graphics.drawing_color = low_byte > 15 ? std::uint8_t{15} : low_byte;
}

}  // namespace detail

// What set_world_window of a window as world_window gave it leaves, right
// after set_viewport_alone: set_world_window's start then finds nothing
// left to do and the screen in mode 12, and the window's scales are its
// own where its spans are the viewport's (elsewhere they are worked out
// again for the viewport's). The two leave what set_viewport and then
// set_world_window leave: the scales set_viewport works out for the old
// window over the new viewport are replaced here.
template <typename Number>
[[gnu::always_inline]] inline void keep_world_window(Runtime& runtime, const WorldWindow& window) {
  GraphicsState& graphics = runtime.graphics;
  detail::keep_edges(graphics, window);
  if (window.span_x == graphics.span_x && window.span_y == graphics.span_y) [[likely]] {
    graphics.sx = window.sx;
    graphics.sy = window.sy;
  } else {
    detail::compute_scale<Number>(graphics);
  }
}

}  // namespace vortanex
