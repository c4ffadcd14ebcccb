/*
 * Turns typed UTF-8 into code page 437 bytes. The loop takes one code point at a time off the
 * front of the view and keeps it if it has a printable byte. It ends for any input, because every
 * call to take_code_point consumes at least one byte, malformed text included.
 */
#include "platform/window/text_input_bytes.h"

#include <optional>

#include "platform/cp437.h"

namespace vortanex {
namespace {

// The printable byte (32 to 255) of the code page that shows a code point:
// a typed symbol never acts as a control key.
std::optional<std::uint8_t> printable_cp437_byte(char32_t code_point) {
  const std::optional<std::uint8_t> byte = unicode_to_cp437(code_point);
  // DEL is refused by its code point, not its byte, so a symbol that the code page shows at byte
  // 127 still passes.
  if (!byte || *byte < 32 || code_point == 0x7F) return std::nullopt;
  return byte;
}

}  // namespace

char32_t take_code_point(std::string_view& utf8) {
  constexpr char32_t MALFORMED = 0xFFFD;
  const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  // Read without a length check: the caller must pass a non-empty view.
  const unsigned char lead = byte_at(0);
  int length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1;
    value = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    utf8.remove_prefix(1);
    return MALFORMED;
  }
  if (utf8.size() < static_cast<std::size_t>(length)) {
    utf8.remove_prefix(1);
    return MALFORMED;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte_at(static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is dropped, so C3 41 loses C3 and the next call still finds the "A".
      utf8.remove_prefix(1);
      return MALFORMED;
    }
    // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past the last code point.
  static constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < SMALLEST[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    utf8.remove_prefix(1);
    return MALFORMED;
  }
  utf8.remove_prefix(static_cast<std::size_t>(length));
  return value;
}

std::vector<std::uint8_t> text_input_bytes(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  while (!utf8.empty()) {
    const char32_t code_point = take_code_point(utf8);
    if (const std::optional<std::uint8_t> byte = printable_cp437_byte(code_point)) bytes.push_back(*byte);
  }
  return bytes;
}

}  // namespace vortanex
