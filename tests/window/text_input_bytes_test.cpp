/*
 * Runs text_input_bytes over a table of UTF-8 strings and checks that each character with a
 * printable place in code page 437 gives one byte, while control characters, unmapped characters
 * and malformed sequences give none and do not stop the text after them.
 */
#include "platform/window/text_input_bytes.h"

#include <gtest/gtest.h>

namespace vortanex {
namespace {

TEST(TextInputBytes, Utf8TextBecomesCodePage437) {
  struct Case {
    const char* name;
    std::string_view utf8;
    std::vector<std::uint8_t> bytes;
  };
  // Some literals are split because a hex escape takes every hex digit that follows: "\xAC" "a"
  // written as one would read the 'a' as part of the escape.
  const Case cases[] = {
      {"ASCII", "QUIT,0", {'Q', 'U', 'I', 'T', ',', '0'}},
      {"two-byte letters", "\xC3\xA9\xC3\x9F", {0x82, 0xE1}},          // é ß
      {"three-byte symbols", "\xE2\x96\x91\xE2\x82\xA7", {0xB0, 0x9E}},  // ░ ₧
      {"no-break space", "\xC2\xA0", {0xFF}},
      {"house", "\xE2\x8C\x82", {0x7F}},
      {"outside the code page", "\xE2\x82\xAC" "a", {'a'}},             // € a
      {"four-byte character", "\xF0\x9F\x98\x80" "b", {'b'}},
      {"symbols of control bytes", "\xE2\x99\xA5\xE2\x99\xAA", {}},    // ♥ ♪ (3 and 13)
      {"a control byte itself", "\r", {}},
      {"truncated sequence", "\xC3", {}},
      {"stray continuation byte", "\x80x", {'x'}},
      {"overlong form", "\xC0\xAF" "c", {'c'}},
      {"surrogate", "\xED\xA0\x80" "d", {'d'}},
  };
  for (const Case& c : cases) EXPECT_EQ(text_input_bytes(c.utf8), c.bytes) << c.name;
}

}  // namespace
}  // namespace vortanex
