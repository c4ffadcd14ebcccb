#pragma once
// The reply being typed and the editing verbs on it. The verbs change only
// the text, the cursor index and the insert flag; showing the change on the
// screen is the line editor's business.
#include <cstddef>
#include <string_view>

#include "numeric/text.h"

namespace vortanex {

struct ReplyLine {
  static constexpr std::size_t MAX_LENGTH = 255;
  Text text;
  std::size_t cursor = 0;  // 0 (before the first character) to text.size()
  bool insert = false;     // off: a typed character replaces the one under the cursor

  // Typed characters at the cursor, replacing or inserting by the insert
  // flag; the cursor moves past them. Returns false, changing nothing, when
  // the reply would pass 255 characters.
  bool enter_characters(std::string_view characters);

  // Backspace: the character before the cursor, the cursor moving left; at
  // 0, the character under the cursor.
  void delete_before_cursor();
  // Del: the character under the cursor; nothing at the end.
  void delete_at_cursor();
  // Tab: blanks up to the next cursor index that is a multiple of 8, as typed.
  bool enter_tab();
  // Esc: the whole reply; the cursor to 0.
  void delete_all();
  // Ctrl+End: from the cursor to the end.
  void delete_to_end();

  void move_left();
  // At the end of the reply a blank is entered as typed (false when refused).
  bool move_right();
  void move_home();
  void move_end();
  // Leftwards over separators, then over word characters: the first
  // character of that word, or 0.
  void word_left();
  // Over word characters, then over separators: the next word's first
  // character, or the end.
  void word_right();
};

// Digits and the letters A-Z, a-z; every other character separates words.
bool is_word_character(char c);

}  // namespace vortanex
