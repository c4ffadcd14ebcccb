/*
 * Edits a reply held as a text and a cursor index, keeping the index within 0 and the text's
 * length. Tabs, and the blank that moving right enters at the end, go through enter_characters, so
 * its length limit and its refusal hold for them too.
 */
#include "console/line_input/reply_line.h"

#include <algorithm>

namespace vortanex {

bool is_word_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool ReplyLine::enter_characters(std::string_view characters) {
  // Overwriting stops at the end of the text and the rest extends it: with 10 characters, cursor 8
  // and 5 typed, 2 are replaced and the length becomes 13.
  const std::size_t replaced = insert ? 0 : std::min(characters.size(), text.size() - cursor);
  if (text.size() - replaced + characters.size() > MAX_LENGTH) return false;
  text.replace(cursor, replaced, characters);
  cursor += characters.size();
  return true;
}

void ReplyLine::delete_before_cursor() {
  if (cursor > 0) {
    --cursor;
    text.erase(cursor, 1);
  } else if (!text.empty()) {
    text.erase(0, 1);
  }
}

void ReplyLine::delete_at_cursor() {
  if (cursor < text.size()) text.erase(cursor, 1);
}

bool ReplyLine::enter_tab() {
  // Gives 1 to 8 blanks: 3 from cursor 5, a full 8 from cursor 8.
  const std::size_t blanks = 8 - cursor % 8;
  return enter_characters(Text(blanks, ' '));
}

void ReplyLine::delete_all() {
  text.clear();
  cursor = 0;
}

void ReplyLine::delete_to_end() { text.erase(cursor); }

void ReplyLine::move_left() {
  if (cursor > 0) --cursor;
}

bool ReplyLine::move_right() {
  if (cursor < text.size()) {
    ++cursor;
    return true;
  }
  return enter_characters(" ");
}

void ReplyLine::move_home() { cursor = 0; }

void ReplyLine::move_end() { cursor = text.size(); }

void ReplyLine::word_left() {
  std::size_t i = cursor;
  while (i > 0 && !is_word_character(text[i - 1])) --i;
  while (i > 0 && is_word_character(text[i - 1])) --i;
  cursor = i;
}

void ReplyLine::word_right() {
  std::size_t i = cursor;
  while (i < text.size() && is_word_character(text[i])) ++i;
  while (i < text.size() && !is_word_character(text[i])) ++i;
  cursor = i;
}

}  // namespace vortanex
