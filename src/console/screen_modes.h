#pragma once
#include <array>
#include <cstdint>

#include "platform/screen_memory.h"

namespace vortanex {

struct Runtime;

struct ScreenModeRow {
  int mode;
  int text_columns;
  int text_rows;
  int pixel_width;   // 0: text mode
  int pixel_height;
  int text_foreground;
  int text_background;
  int drawing_color;  // -1: none
};

inline constexpr std::array<ScreenModeRow, 2> SCREEN_MODE_TABLE{{
    {ScreenMemory::TEXT_MODE, 80, 25, 0, 0, 7, 0, -1},
    {ScreenMemory::GRAPHICS_MODE, 80, 30, PIXEL_WIDTH, PIXEL_HEIGHT, 15, 0, 15},
}};

// The colours of mode 12 (and the text colours of mode 0), 8-bit values
// from the 6-bit ones: value * 4 + value / 16.
// Switches the screen mode: "Illegal function call" for a mode outside
// 0..255, without a row, or 12 on a display that cannot show it.
void set_screen_mode(Runtime& runtime, int mode);

// The row of a mode, or none.
const ScreenModeRow* find_screen_mode(int mode);
// The mode-switch steps without the checks: the mode's colours, a cleared
// screen with the given text grid, the window rows 1..rows-1, the cursor at
// row 1, column 1, the graphics state reset, the palette loaded, the key
// labels drawn again when shown.
void set_up_screen_mode(Runtime& runtime, const ScreenModeRow& row, int columns, int rows);

}  // namespace vortanex
