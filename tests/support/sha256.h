#pragma once
// SHA-256 of a byte string, as lower-case hexadecimal: enough to compare a
// whole frame buffer with a recorded hash.
#include <cstdint>
#include <span>
#include <string>

namespace vortanex::testing {

std::string sha256_hex(std::span<const std::uint8_t> bytes);

}  // namespace vortanex::testing
