// One dot of mode 12. The world point is mapped in extended precision,
// rounded to a 32-bit integer, then only the low 16 bits remain: far points
// wrap around and may land on the picture. Points outside the viewport are
// not drawn.
#include "console/graphics.h"
#include "console/text_console.h"
#include "numeric/arithmetic_choice.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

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
void plot_point(Runtime& runtime, Real x, Real y, std::int16_t colour) {
  begin_screen_operation(runtime);
  if (runtime.machine.screen.mode != 12) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  GraphicsState& graphics = runtime.graphics;
  const auto low_byte = static_cast<std::uint8_t>(static_cast<std::uint16_t>(colour));
  graphics.drawing_color = low_byte > 15 ? std::uint8_t{15} : low_byte;

  std::int16_t px;
  std::int16_t py;
  if (graphics.window_active) {
    const Number u = Number(x) - Number(graphics.x1);
    const Number v = Number(y) - Number(graphics.y2);
    const Number p = u * Number(graphics.sx);
    const Number q = v * Number(graphics.sy);
    px = low_16_bits(real_to_integer32(p));
    py = negate_16(low_16_bits(real_to_integer32(q)));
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
