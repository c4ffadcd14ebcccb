#pragma once
#include <cstdint>
#include <span>

namespace vortanex {

// Writes every byte to the descriptor, going on after interruptions and
// short writes. False when a write fails.
bool write_all(int fd, std::span<const std::uint8_t> bytes);

}  // namespace vortanex
