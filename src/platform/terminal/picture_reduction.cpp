/*
 * Shrinks the screen's colour numbers to a smaller grid: reduce_picture gives each new pixel its
 * own block of screen pixels, and block_colour picks one colour for it. Neighbouring blocks share
 * their bounds, so no screen pixel is skipped or counted twice.
 */
#include "platform/terminal/picture_reduction.h"

#include <algorithm>
#include <array>

namespace vortanex {
namespace {

// The colour of one block: none but black is black; a single colour (the
// common case) is that colour; a mixture goes to the most frequent.
std::uint8_t block_colour(const ScreenMemory& screen, int x0, int x1, int y0, int y1) {
  std::uint8_t first = 0;
  bool mixed = false;
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* line = &screen.pixels[static_cast<std::size_t>(y * PIXEL_WIDTH)];
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t c = line[x];
      if (c == 0) continue;
      if (first == 0) first = c;
      mixed = mixed || c != first;
    }
  }
  if (!mixed) return first;
  std::array<int, 16> count{};
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* line = &screen.pixels[static_cast<std::size_t>(y * PIXEL_WIDTH)];
    for (int x = x0; x < x1; ++x) ++count[line[x] & 15];
  }
  std::size_t best = first;
  // Starts at 1 so that black's count never competes. A tie keeps the earlier choice: three dots
  // of colour 7 met first and three of colour 2 give 7.
  for (std::size_t c = 1; c < 16; ++c) {
    if (count[c] > count[best]) best = c;
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace

std::vector<std::uint8_t> reduce_picture(const ScreenMemory& screen, int width, int height) {
  // A zero or negative size becomes 1, so the divisions below have a divisor; the upper limit
  // keeps each block at least one pixel wide and high.
  width = std::clamp(width, 1, PIXEL_WIDTH);
  height = std::clamp(height, 1, PIXEL_HEIGHT);
  std::vector<std::uint8_t> reduced(static_cast<std::size_t>(width * height), 0);
  if (width == PIXEL_WIDTH && height == PIXEL_HEIGHT) {
    std::copy(screen.pixels.begin(), screen.pixels.end(), reduced.begin());
    return reduced;
  }
  for (int y = 0; y < height; ++y) {
    // Rounding down makes uneven blocks: at height 200, rows 0, 1 and 2 start at 0, 2 and 4, and
    // row 2 ends before 7.
    const int y0 = y * PIXEL_HEIGHT / height, y1 = (y + 1) * PIXEL_HEIGHT / height;
    for (int x = 0; x < width; ++x) {
      const int x0 = x * PIXEL_WIDTH / width, x1 = (x + 1) * PIXEL_WIDTH / width;
      reduced[static_cast<std::size_t>(y * width + x)] = block_colour(screen, x0, x1, y0, y1);
    }
  }
  return reduced;
}

}  // namespace vortanex
