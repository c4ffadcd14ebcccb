#pragma once
// What a standard stream is connected to, and whether that makes it the
// console: a terminal is; a regular file, a pipe or any other device is
// redirected; /dev/null is the console only where the presenter says so
// (a desktop launcher starts a windowed program with /dev/null streams).

namespace vortanex {

enum class StreamKind { terminal, null_device, redirected };

// The kind of the open file descriptor (a closed one counts as redirected).
StreamKind stream_kind(int fd);

constexpr bool stream_is_console(StreamKind kind, bool null_device_is_console) {
  switch (kind) {
    case StreamKind::terminal: return true;
    case StreamKind::null_device: return null_device_is_console;
    case StreamKind::redirected: return false;
  }
  return false;
}

}  // namespace vortanex
