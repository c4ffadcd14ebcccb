#pragma once
#include "platform/screen_memory.h"
#include "platform/window/blink_timing.h"
#include "platform/window/frame_image.h"

namespace vortanex {

// Draws screen memory as the window shows it: text mode from the 8 x 16
// glyph set with the 16 text colours, blink and the hardware cursor; the
// graphics mode pixel for pixel through its palette.
void paint_frame(const ScreenMemory& screen, BlinkPhase phase, FrameImage& image);

// Whether the blink phase changes what paint_frame draws for this screen
// (a visible cursor, or a character with the blink bit, in text mode).
bool screen_blinks(const ScreenMemory& screen);

}  // namespace vortanex
