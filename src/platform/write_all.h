#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace vortanex {

// Writes every byte to the descriptor, going on after interruptions and
// short writes. False when a write fails.
bool write_all(int fd, std::span<const std::uint8_t> bytes);

// The same, telling how many bytes went out: all of them, or those written
// before the write that failed.
std::size_t write_until_failure(int fd, std::span<const std::uint8_t> bytes);

}  // namespace vortanex
