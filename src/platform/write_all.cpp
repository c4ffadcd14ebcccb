#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace vortanex {

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  return write_until_failure(fd, bytes) == bytes.size();
}

std::size_t write_until_failure(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return done;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

}  // namespace vortanex
