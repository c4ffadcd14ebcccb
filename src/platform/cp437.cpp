/*
 * Translates between code page 437 bytes and Unicode. Characters are turned back into bytes by
 * binary search in a sorted inverse of cp437_to_unicode, built on first use. Bytes go out to a
 * terminal as UTF-8.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vortanex {
namespace {

using Entry = std::pair<char32_t, std::uint8_t>;

// The graphic bytes 127..255 sorted by the character each shows.
std::array<Entry, 129> upper_half_by_character() {
  std::array<Entry, 129> table{};
  for (int b = 127; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    table[static_cast<std::size_t>(b - 127)] = {cp437_to_unicode(byte), byte};
  }
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

std::optional<std::uint8_t> unicode_to_cp437(char32_t character) {
  if (character < 128) return static_cast<std::uint8_t>(character);
  static const std::array<Entry, 129> table = upper_half_by_character();
  // Byte 0 sorts before every other byte paired with the same character, so the search lands on
  // the first match, if there is one.
  const auto it = std::lower_bound(table.begin(), table.end(), Entry{character, 0});
  if (it == table.end() || it->first != character) return std::nullopt;
  return it->second;
}

std::string glyphs_for_terminal(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // These five keep their control effect; other bytes below 32 go out as whatever
    // cp437_to_unicode gives.
    if (byte == '\n' || byte == '\r' || byte == '\a' || byte == '\b' || byte == '\t') {
      out += c;
      continue;
    }
    const char32_t glyph = byte == 0 ? U' ' : cp437_to_unicode(byte);
    if (glyph < 0x80) {
      out += static_cast<char>(glyph);
    } else if (glyph < 0x800) {
      out += static_cast<char>(0xC0 | (glyph >> 6));
      out += static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
      // Three bytes are enough up to U+FFFF: U+2588 gives E2 96 88.
      out += static_cast<char>(0xE0 | (glyph >> 12));
      out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (glyph & 0x3F));
    }
  }
  return out;
}

}  // namespace vortanex
