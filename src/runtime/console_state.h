#pragma once
#include <array>
#include <cstdint>

#include "platform/text_attribute.h"
#include "numeric/text.h"
#include "platform/screen_memory.h"

namespace vortanex {

// The texts of F1 to F12, 0 to 15 characters each.
struct SoftKeyTable {
  static constexpr std::size_t MAX_LENGTH = 15;
  std::array<Text, 12> texts{};
};

// The character side of the screen. One instance for the whole run.
struct ConsoleState {
  // Cursor, counted from 1; column may be width + 1 (the pending wrap).
  int row = 1;
  int column = 1;
  // Text grid of the current mode.
  int width = 80;
  int rows = 25;
  // The rows that scroll; the last row is the key-label row.
  int window_top = 1;
  int window_bottom = 24;
  bool key_labels_shown = false;
  TextAttribute text_attribute = TextAttribute::of(7, 0);
  TextAttribute fill_attribute = TextAttribute::of(7, 0);
  TextAttribute label_attribute = TextAttribute::of(0, 7);
  int foreground = 7;   // 0..31 as last given to set_color
  int background = 0;   // 0..15
  std::uint8_t graphics_text_color = 15;
  bool cursor_visible = false;
  bool printer_echo = false;
  // Line input is running: characters of the reply are not echoed to the
  // printer or to a redirected standard output.
  bool in_line_input = false;
  // Start-up found the cursor on the last row: the window scrolls once at
  // the first screen operation.
  bool scroll_pending = false;
  // Start-up found a mode that no row of the mode table matches: that mode
  // is set at the first screen operation.
  bool mode_pending = false;
  SoftKeyTable soft_keys;
  // The rest of a soft-key text still being delivered as typed keys; it
  // outlasts the reply in which its key was pressed.
  Text pending_soft_key;
};

}  // namespace vortanex
