#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vortanex {

// Decimal digits only, 1 or more, within 64 bits; nothing otherwise.
std::optional<std::uint64_t> parse_positive_number(std::string_view text);

// A size in bytes as the command line takes it: digits with an optional K,
// M, G or T (powers of 1024), e.g. 10M or 2G. Nothing when the text is not
// one, or when it is 0 or beyond 64 bits.
std::optional<std::uint64_t> parse_byte_size(std::string_view text);

// The shortest such text for a size: 4294967296 is "4G", 1500 is "1500".
std::string byte_size_text(std::uint64_t bytes);

}  // namespace vortanex
