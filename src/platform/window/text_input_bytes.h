#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace vortanex {

// The characters of a piece of typed text (UTF-8) as code page 437 bytes.
// A character that the code page lacks is left out, and so is anything that
// would arrive as a control byte (codes below 32): typed text never acts as
// an editing key. Malformed UTF-8 is skipped byte by byte.
std::vector<std::uint8_t> text_input_bytes(std::string_view utf8);

// One code point from the front of `utf8`, consuming it; 0xFFFD for a
// malformed sequence (one byte consumed).
char32_t take_code_point(std::string_view& utf8);

}  // namespace vortanex
