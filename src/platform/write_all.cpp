#include "platform/write_all.h"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/end_request.h"

namespace vortanex {
namespace {

// How often a wait for room looks at the end request.
constexpr int LOOK_INTERVAL_MS = 100;

// Waits until the descriptor can take bytes. False when an end is
// requested while it cannot.
bool wait_for_room(int fd) {
#ifdef __EMSCRIPTEN__
  // A WebAssembly build's writes complete before they return and no signal
  // arrives during them (nor is there a poll for the host's descriptors).
  (void)fd;
  return true;
#endif
  for (;;) {
    pollfd watch{fd, POLLOUT, 0};
    const int ready = ::poll(&watch, 1, LOOK_INTERVAL_MS);
    if (ready > 0) return true;  // room, or an error the write reports
    if (ready < 0 && errno != EINTR) return true;
    if (end_requested() != 0) return false;
  }
}

}  // namespace

bool descriptor_may_block(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return true;
  if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode)) return false;
  return !S_ISCHR(status.st_mode) || ::isatty(fd) != 0;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  return write_until_failure(fd, bytes) == bytes.size();
}

std::size_t write_until_failure(int fd, std::span<const std::uint8_t> bytes, bool may_block) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (may_block && !wait_for_room(fd)) return done;
    // No more than a pipe takes at once once it has room, so that the
    // write itself never blocks: a signal arriving just before it could not
    // wake it.
    const std::size_t chunk = may_block ? std::min<std::size_t>(bytes.size() - done, PIPE_BUF) : bytes.size() - done;
    const ssize_t put = ::write(fd, bytes.data() + done, chunk);
    if (put < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        if (end_requested() != 0) return done;
        continue;
      }
      return done;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

}  // namespace vortanex
