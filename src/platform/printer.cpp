#include "platform/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vortanex {

Printer::~Printer() { close(); }

void Printer::set_path(std::string path) {
  close();
  path_ = std::move(path);
}

void Printer::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool Printer::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace vortanex
