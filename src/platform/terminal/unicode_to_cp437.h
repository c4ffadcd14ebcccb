#pragma once
#include <cstdint>
#include <optional>

namespace vortanex {

// The code page 437 byte that shows a Unicode character, if there is one.
// Control characters below 32 and DEL stand for themselves.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

}  // namespace vortanex
