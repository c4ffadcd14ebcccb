/*
 * Converts sizes between byte counts and their command-line text. parse_byte_size strips the unit
 * letter and leaves the digits to parse_positive_number; byte_size_text goes the other way over
 * the same suffix table, so its text for a nonzero size parses back to the same number.
 */
#include "app/byte_size.h"

#include <array>
#include <cctype>

namespace vortanex {
namespace {

constexpr std::array<char, 4> SUFFIXES{'K', 'M', 'G', 'T'};

}  // namespace

std::optional<std::uint64_t> parse_positive_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow wraps silently.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  if (value == 0) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> parse_byte_size(std::string_view text) {
  std::uint64_t unit = 1;
  if (!text.empty() && std::isalpha(static_cast<unsigned char>(text.back()))) {
    const char suffix = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    std::uint64_t scale = 1;
    bool known = false;
    for (const char s : SUFFIXES) {
      scale <<= 10;
      if (s == suffix) {
        unit = scale;
        known = true;
        break;
      }
    }
    if (!known) return std::nullopt;
    text.remove_suffix(1);
  }
  const std::optional<std::uint64_t> value = parse_positive_number(text);
  // For T the unit is 2^40, so 16777215T is accepted and 16777216T, exactly 2^64, is refused.
  if (!value || *value > UINT64_MAX / unit) return std::nullopt;
  return *value * unit;
}

std::string byte_size_text(std::uint64_t bytes) {
  std::size_t suffix = 0;
  // Without the zero test, 0 would divide evenly to the end and print as "0T".
  while (suffix < SUFFIXES.size() && bytes != 0 && bytes % 1024 == 0) {
    bytes /= 1024;
    ++suffix;
  }
  std::string text = std::to_string(bytes);
  if (suffix > 0) text += SUFFIXES[suffix - 1];
  return text;
}

}  // namespace vortanex
