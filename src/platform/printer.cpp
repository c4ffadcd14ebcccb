/*
 * Opens the printer on the first take() and keeps the descriptor for later calls. A failed open
 * leaves no descriptor, so the next call tries again.
 */
#include "platform/printer.h"

#include "platform/write_all.h"

#include <fcntl.h>
#include <unistd.h>

namespace vortanex {

Printer::~Printer() { close(); }

void Printer::set_path(std::string path) {
  // The old descriptor must go, or take() would keep writing to the old path.
  close();
  path_ = std::move(path);
  may_create_ = true;
}

void Printer::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::size_t Printer::take(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) {
    const int create = may_create_ ? O_CREAT : 0;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | create, 0644);
    if (fd_ < 0) return 0;
    // Opened: from now on a write waits for the device as usual.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  return write_until_failure(fd_, bytes);
}

}  // namespace vortanex
