#pragma once
#include <cstdint>

namespace vortanex {

// The pixel-graphics state; meaningful while mode 12 is on. One instance.
struct GraphicsState {
  bool active = false;  // mode 12 is on
  // Viewport, inclusive, 16-bit signed pixel coordinates.
  std::int16_t left = 0, top = 0, right = 639, bottom = 479;
  std::int16_t origin_x = 0, origin_y = 0;
  std::int16_t span_x = 639, span_y = 479;  // right - left, bottom - top
  // World window: exact double copies of the Reals it was given, x1 < x2,
  // y1 < y2, world y growing upward; scale factors rounded to double.
  bool window_active = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double sx = 0, sy = 0;
  std::uint8_t drawing_color = 15;
};

}  // namespace vortanex
