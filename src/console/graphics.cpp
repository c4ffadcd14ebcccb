// The drawing operations of mode 12 on GraphicsState: the viewport, the
// world window and the point. The window's scale factors are worked out in
// extended precision and stored as doubles, as the plotting relies on
// exactly those values.
#include "console/graphics.h"

#include <algorithm>
#include <utility>

#include "console/text_cells.h"
#include "numeric/arithmetic_choice.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

[[noreturn]] void illegal() { raise_runtime_error(error::ILLEGAL_FUNCTION_CALL); }

// Orders two corners as unsigned 16-bit values: a negative value counts as
// larger than any screen coordinate, and so fails the bound.
std::pair<std::int16_t, std::int16_t> ordered_span(std::int16_t a, std::int16_t b, int limit) {
  const auto ua = static_cast<std::uint16_t>(a);
  const auto ub = static_cast<std::uint16_t>(b);
  if (ua == ub) illegal();
  const std::uint16_t low = std::min(ua, ub);
  const std::uint16_t high = std::max(ua, ub);
  if (high > limit) illegal();
  return {static_cast<std::int16_t>(low), static_cast<std::int16_t>(high)};
}

template <typename Number>
void compute_scale(GraphicsState& graphics) {
  graphics.sx = window_scale<Number>(graphics.span_x, graphics.x1, graphics.x2);
  graphics.sy = window_scale<Number>(graphics.span_y, graphics.y1, graphics.y2);
}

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

template <typename Number>
void set_viewport(Runtime& runtime, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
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
  if (!runtime.machine.screen.is_graphics()) illegal();
  graphics.left = left;
  graphics.right = right;
  graphics.top = top;
  graphics.bottom = bottom;
  graphics.origin_x = left;
  graphics.origin_y = top;
  graphics.span_x = static_cast<std::int16_t>(right - left);
  graphics.span_y = static_cast<std::int16_t>(bottom - top);
  if (graphics.window_active) compute_scale<Number>(graphics);
}

template <typename Number>
void set_world_window(Runtime& runtime, Real x1, Real y1, Real x2, Real y2) {
  begin_screen_operation(runtime);
  GraphicsState& graphics = runtime.graphics;
  graphics.window_active = false;
  if (!runtime.machine.screen.is_graphics()) illegal();
  double left = x1, right = x2, bottom = y1, top = y2;  // widening is exact
  if (left == right || bottom == top) illegal();
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
  graphics.x1 = left;
  graphics.x2 = right;
  graphics.y1 = bottom;
  graphics.y2 = top;
  graphics.window_active = true;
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
void plot_point(Runtime& runtime, Real x, Real y, std::int16_t colour) {
  begin_screen_operation(runtime);
  if (!runtime.machine.screen.is_graphics()) illegal();
  GraphicsState& graphics = runtime.graphics;
  const auto low_byte = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour));
  graphics.drawing_color = low_byte > 15 ? std::uint8_t{15} : low_byte;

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
