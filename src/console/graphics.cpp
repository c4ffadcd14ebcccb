// The drawing operations of mode 12 on GraphicsState: the viewport, the
// world window and the point. The window's scale factors are worked out in
// extended precision and stored as doubles, as the plotting relies on
// exactly those values.
#include "console/graphics.h"

#include <algorithm>
#include <utility>

#include "console/graphics_state_writes.h"
#include "console/text_cells.h"
#include "numeric/arithmetic_choice.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

using detail::compute_scale;
using detail::keep_edges;
using detail::set_viewport_alone;

[[noreturn]] void illegal() { detail::illegal_function_call(); }

std::int16_t low_16_bits(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

std::int16_t add_16(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b));
}

std::int16_t negate_16(std::int16_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(value)));
}

}  // namespace

// The three operations start on a cache line each, so that their code lies
// the same way in every binary: placed otherwise, plot_frame once took 1.7
// times as long on the x87 unit (AMD EPYC) with the same instructions.
template <typename Number>
[[gnu::aligned(64)]] void set_viewport(Runtime& runtime, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                       std::int16_t y2) {
  set_viewport_alone(runtime, x1, y1, x2, y2);
  GraphicsState& graphics = runtime.graphics;
  if (graphics.window_active) compute_scale<Number>(graphics);
}

template <typename Number>
[[gnu::aligned(64)]] void set_world_window(Runtime& runtime, Real x1, Real y1, Real x2, Real y2) {
  begin_screen_operation(runtime);
  GraphicsState& graphics = runtime.graphics;
  graphics.window_active = false;
  if (!runtime.machine.screen.is_graphics()) illegal();
  WorldWindow window;
  if (!world_edges(x1, y1, x2, y2, window)) illegal();
  keep_edges(graphics, window);
  compute_scale<Number>(graphics);
}

#define VORTANEX_INSTANTIATE(Number)                                                                      \
  template void set_viewport<Number>(Runtime&, std::int16_t, std::int16_t, std::int16_t, std::int16_t); \
  template void set_world_window<Number>(Runtime&, Real, Real, Real, Real);
VORTANEX_FOR_EACH_NUMBER(VORTANEX_INSTANTIATE)
#undef VORTANEX_INSTANTIATE

void set_viewport(Runtime& runtime, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  on_arithmetic(runtime.numeric.arithmetic,
                [&]<typename Number>() { set_viewport<Number>(runtime, x1, y1, x2, y2); });
}

void set_world_window(Runtime& runtime, Real x1, Real y1, Real x2, Real y2) {
  on_arithmetic(runtime.numeric.arithmetic,
                [&]<typename Number>() { set_world_window<Number>(runtime, x1, y1, x2, y2); });
}

// The world point is mapped in extended precision, rounded to a 32-bit
// integer, then only the low 16 bits remain: far points wrap around and may
// land on the picture. Points outside the viewport are not drawn.
template <typename Number>
[[gnu::aligned(64)]] void plot_point(Runtime& runtime, Real x, Real y, std::int16_t colour) {
  begin_screen_operation(runtime);
  if (!runtime.machine.screen.is_graphics()) illegal();
  GraphicsState& graphics = runtime.graphics;
  detail::take_drawing_colour(graphics, colour);

  std::int16_t px;
  std::int16_t py;
  if (graphics.window_active) {
    px = low_16_bits(real_to_integer32(window_offset<Number>(x, graphics.x1, graphics.sx)));
    py = negate_16(low_16_bits(real_to_integer32(window_offset<Number>(y, graphics.y2, graphics.sy))));
  } else {
    // Without a window the coordinates are pixels relative to the viewport.
    px = low_16_bits(real_to_integer32(Number(x)));
    py = low_16_bits(real_to_integer32(Number(y)));
  }
  px = add_16(px, graphics.origin_x);
  py = add_16(py, graphics.origin_y);
  if (px < graphics.left || px > graphics.right || py < graphics.top || py > graphics.bottom) return;
  ScreenMemory& screen = runtime.machine.screen;
  screen.pixel(px, py) = graphics.drawing_color;
  screen.touch();
}

#define VORTANEX_INSTANTIATE(Number) template void plot_point<Number>(Runtime&, Real, Real, std::int16_t);
VORTANEX_FOR_EACH_NUMBER(VORTANEX_INSTANTIATE)
#undef VORTANEX_INSTANTIATE

void plot_point(Runtime& runtime, Real x, Real y, std::int16_t colour) {
  on_arithmetic(runtime.numeric.arithmetic, [&]<typename Number>() { plot_point<Number>(runtime, x, y, colour); });
}

}  // namespace vortanex
