/*
 * Finds the code page 437 byte for a Unicode character by inverting cp437_to_unicode: values below
 * 128 pass straight through, and the rest are looked up by binary search in a sorted table built
 * on the first call.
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
  // Pairs compare by character, then byte, so byte 0 makes the search stop at the first entry for
  // this character, if it has one.
  const auto it = std::lower_bound(table.begin(), table.end(), Entry{character, 0});
  if (it == table.end() || it->first != character) return std::nullopt;
  return it->second;
}

}  // namespace vortanex
