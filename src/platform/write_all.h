#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace vortanex {

// Writes every byte to the descriptor, going on after interruptions and
// short writes. False when a write fails, and when an end is requested
// (see end_request.h) while the descriptor takes no bytes: a pipe whose
// reader stopped reading must not hold the end of the run up.
bool write_all(int fd, std::span<const std::uint8_t> bytes);

// The same, telling how many bytes went out: all of them, or those written
// before the write that failed. A descriptor that cannot block (a regular
// file, /dev/null: `may_block` false) is written at once, in one write
// where it takes them, without a wait in poll first.
std::size_t write_until_failure(int fd, std::span<const std::uint8_t> bytes, bool may_block = true);

// Whether a write to the descriptor may have to wait: not for a regular
// file, a block device or a character device other than a terminal
// (/dev/null); for a pipe, a socket or a terminal it may.
bool descriptor_may_block(int fd);

}  // namespace vortanex
