#pragma once
#include <span>
#include <string_view>

#include "numeric/message_number.h"

namespace vortanex {

// An error number (below 0x100) is kept as its message number.
struct MessageEntry {
  constexpr MessageEntry(MessageNumber given_number, std::string_view given_text)
      : number(normalize_message_number(given_number)), text(given_text) {}

  MessageNumber number;
  std::string_view text;
};

// The entries in table order, without the closing 0xFFFF.
std::span<const MessageEntry> message_table();

// The text of a message; numbers below 0x100 are error numbers.
// A number without an entry gives "Unprintable error".
std::string_view message_text(MessageNumber number);

}  // namespace vortanex
