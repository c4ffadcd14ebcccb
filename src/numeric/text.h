#pragma once
#include <cstddef>
#include <string>

namespace vortanex {

// A text: bytes of the PC character set (code page 437), 0 to 32767 long.
using Text = std::string;
inline constexpr std::size_t MAX_TEXT_LENGTH = 32767;

}  // namespace vortanex
