#pragma once
// The 640 x 480 picture made smaller for a terminal that cannot show it
// pixel for pixel. Each new pixel takes the colour that covers most of its
// block of screen pixels, black not counted, so that a star's single dot
// survives the reduction (an average would fade it to black).
#include <cstdint>
#include <vector>

#include "platform/screen_memory.h"

namespace vortanex {

// Colour numbers, row by row, `width` x `height` (each at most the
// picture's own size; equal to it: the picture unchanged).
std::vector<std::uint8_t> reduce_picture(const ScreenMemory& screen, int width, int height);

}  // namespace vortanex
