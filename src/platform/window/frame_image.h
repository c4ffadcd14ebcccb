#pragma once
#include <cstdint>
#include <vector>

namespace vortanex {

// The whole 4:3 picture as the window shows it, before scaling: 640 x 480
// pixels of 0xAARRGGBB, row 0 at the top. Text mode's 400 lines lie in the
// middle with black bars above and below.
inline constexpr int PICTURE_WIDTH = 640;
inline constexpr int PICTURE_HEIGHT = 480;

struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(const PictureRect&, const PictureRect&) = default;
};

struct FrameImage {
  std::vector<std::uint32_t> argb = std::vector<std::uint32_t>(PICTURE_WIDTH * PICTURE_HEIGHT);
  // The part that holds the screen's own content (no bars).
  PictureRect content{0, 0, PICTURE_WIDTH, PICTURE_HEIGHT};

  std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * PICTURE_WIDTH + x)]; }
};

constexpr std::uint32_t argb_of(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | std::uint32_t{blue};
}

}  // namespace vortanex
