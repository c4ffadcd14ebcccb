#pragma once
#include <string_view>

#include "numeric/text.h"
#include "numeric/real.h"

namespace vortanex {

// Byte-wise order; the shorter of a text and its prefix is less.
Ordering compare_text(std::string_view a, std::string_view b);
// A one-character text; a code outside 0..255 is "Illegal function call".
Text char_to_text(int code);
// a followed by b; 32768 bytes or more is "Illegal function call".
Text concat_text(std::string_view a, std::string_view b);

}  // namespace vortanex
