#pragma once
// What each key does in the reply editor.
#include <cstdint>

#include "platform/key_event.h"

namespace vortanex {

enum class EditorAction {
  plain,            // a character entered into the reply
  accept,           // Enter, Ctrl+M
  backspace,        // Backspace, Ctrl+H
  delete_at_cursor,  // Del
  tab,              // Tab, Ctrl+I
  toggle_insert,    // Ins, Ctrl+R
  delete_all,       // Esc, Ctrl+U
  left,             // Left, Ctrl+]
  right,            // Right, Ctrl+backslash
  home,             // Home, Ctrl+K
  end,              // End, Ctrl+N
  word_left,        // Ctrl+Left, Ctrl+B
  word_right,       // Ctrl+Right, Ctrl+F
  delete_to_end,    // Ctrl+End, Ctrl+E
  line_feed,        // Ctrl+J: nothing, no bell
  toggle_key_labels,  // Ctrl+T
  interrupt,        // Ctrl+C: the break, after the cursor goes to the end
  break_key,        // Ctrl+Break: the break
  soft_key,         // F1..F12 without Shift, Ctrl or Alt
  bell,             // refused: the bell and nothing else
  drop,             // yields no character: ignored without a bell
};

struct EditorKey {
  EditorAction action = EditorAction::drop;
  std::uint8_t character = 0;  // for plain
  int function_key = 0;        // 1..12 for soft_key
};

EditorKey classify_key(const KeyEvent& key);

// Keys that switch insert mode off before they act.
bool switches_insert_off(EditorAction action);

}  // namespace vortanex
