#include "platform/terminal/picture_reduction.h"

#include <algorithm>
#include <array>

namespace vortanex {

std::vector<std::uint8_t> reduce_picture(const ScreenMemory& screen, int width, int height) {
  width = std::clamp(width, 1, PIXEL_WIDTH);
  height = std::clamp(height, 1, PIXEL_HEIGHT);
  std::vector<std::uint8_t> reduced(static_cast<std::size_t>(width * height));
  if (width == PIXEL_WIDTH && height == PIXEL_HEIGHT) {
    std::copy(screen.pixels.begin(), screen.pixels.end(), reduced.begin());
    return reduced;
  }
  for (int y = 0; y < height; ++y) {
    const int y0 = y * PIXEL_HEIGHT / height, y1 = (y + 1) * PIXEL_HEIGHT / height;
    for (int x = 0; x < width; ++x) {
      const int x0 = x * PIXEL_WIDTH / width, x1 = (x + 1) * PIXEL_WIDTH / width;
      std::array<int, 16> count{};
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* line = &screen.pixels[static_cast<std::size_t>(sy * PIXEL_WIDTH)];
        for (int sx = x0; sx < x1; ++sx) ++count[line[sx] & 15];
      }
      std::size_t best = 0;
      for (std::size_t c = 1; c < 16; ++c) {
        if (count[c] > 0 && (best == 0 || count[c] > count[best])) best = c;
      }
      reduced[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(best);
    }
  }
  return reduced;
}

}  // namespace vortanex
