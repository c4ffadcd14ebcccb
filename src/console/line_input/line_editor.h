#pragma once
// The reply editor: shows the reply from where the cursor stands, takes
// keys (or bytes of a redirected standard input) until Enter, and returns
// the reply. What each key does stands in one table, in line_editor.cpp.
#include <cstdint>

#include "numeric/text.h"
#include "platform/key_event.h"

namespace vortanex {

struct Runtime;

Text edit_reply(Runtime& runtime);

// What a key asks of the editor.
enum class EditorAction {
  plain,              // a character entered into the reply
  accept,             // the reply is done
  backspace,          // delete before the cursor
  delete_at_cursor,
  tab,                // blanks to the next multiple of 8
  toggle_insert,
  delete_all,
  left,
  right,              // at the end of the reply: a blank
  home,
  end,
  word_left,
  word_right,
  delete_to_end,
  line_feed,          // nothing, no bell
  toggle_key_labels,
  interrupt,          // the break, after the cursor goes to the end
  break_key,          // the break
  soft_key,           // the key's text is typed
  bell,               // refused: the bell and nothing else
  drop,               // yields no character: ignored without a bell
};

struct EditorKey {
  EditorAction action = EditorAction::drop;
  std::uint8_t character = 0;  // for plain
  int function_key = 0;        // 1..12 for soft_key
};

EditorKey classify_key(const KeyEvent& key);

}  // namespace vortanex
