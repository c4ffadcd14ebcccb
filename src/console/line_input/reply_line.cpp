#include "console/line_input/reply_line.h"

#include <algorithm>

namespace vortanex {

bool is_word_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool enter_characters(ReplyLine& reply, std::string_view characters) {
  Text& text = reply.text;
  const std::size_t replaced = reply.insert ? 0 : std::min(characters.size(), text.size() - reply.cursor);
  if (text.size() - replaced + characters.size() > ReplyLine::MAX_LENGTH) return false;
  text.replace(reply.cursor, replaced, characters);
  reply.cursor += characters.size();
  return true;
}

void delete_before_cursor(ReplyLine& reply) {
  if (reply.cursor > 0) {
    --reply.cursor;
    reply.text.erase(reply.cursor, 1);
  } else if (!reply.text.empty()) {
    reply.text.erase(0, 1);
  }
}

void delete_at_cursor(ReplyLine& reply) {
  if (reply.cursor < reply.text.size()) reply.text.erase(reply.cursor, 1);
}

bool enter_tab(ReplyLine& reply) {
  const std::size_t blanks = 8 - reply.cursor % 8;
  return enter_characters(reply, Text(blanks, ' '));
}

void delete_all(ReplyLine& reply) {
  reply.text.clear();
  reply.cursor = 0;
}

void delete_to_end(ReplyLine& reply) { reply.text.erase(reply.cursor); }

void move_left(ReplyLine& reply) {
  if (reply.cursor > 0) --reply.cursor;
}

bool move_right(ReplyLine& reply) {
  if (reply.cursor < reply.text.size()) {
    ++reply.cursor;
    return true;
  }
  return enter_characters(reply, " ");
}

void move_home(ReplyLine& reply) { reply.cursor = 0; }

void move_end(ReplyLine& reply) { reply.cursor = reply.text.size(); }

void word_left(ReplyLine& reply) {
  std::size_t i = reply.cursor;
  while (i > 0 && !is_word_character(reply.text[i - 1])) --i;
  while (i > 0 && is_word_character(reply.text[i - 1])) --i;
  reply.cursor = i;
}

void word_right(ReplyLine& reply) {
  std::size_t i = reply.cursor;
  while (i < reply.text.size() && is_word_character(reply.text[i])) ++i;
  while (i < reply.text.size() && !is_word_character(reply.text[i])) ++i;
  reply.cursor = i;
}

}  // namespace vortanex
