#pragma once
#include <algorithm>

#include "platform/window/frame_image.h"

namespace vortanex {

// Where the 640 x 480 picture goes in a drawable area: scaled by the largest
// whole number that fits (at least 1), centred, the rest black bars.
struct PictureLayout {
  int scale = 1;
  PictureRect area;
  friend constexpr bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

constexpr PictureLayout fit_picture(int drawable_width, int drawable_height) {
  const int scale = std::max(1, std::min(drawable_width / PICTURE_WIDTH, drawable_height / PICTURE_HEIGHT));
  const int width = PICTURE_WIDTH * scale;
  const int height = PICTURE_HEIGHT * scale;
  return {scale, {(drawable_width - width) / 2, (drawable_height - height) / 2, width, height}};
}

// The scale a new window opens with: the largest whole number at which the
// picture, with room for the window's frame, fits the usable desktop.
constexpr int opening_scale(int usable_width, int usable_height) {
  constexpr int FRAME_ALLOWANCE = 64;  // title bar and borders
  return std::max(1, std::min(usable_width / PICTURE_WIDTH, (usable_height - FRAME_ALLOWANCE) / PICTURE_HEIGHT));
}

}  // namespace vortanex
