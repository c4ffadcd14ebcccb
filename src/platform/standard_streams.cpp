#include "platform/standard_streams.h"

#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace vortanex {
namespace {

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  std::optional<std::uint8_t> read_byte() override {
    if (position_ == length_) {
      ssize_t got;
      do {
        got = ::read(fd_, buffer_, sizeof buffer_);
      } while (got < 0 && errno == EINTR);
      // The end of input and a read error look the same to the caller. The positions stay equal,
      // so the next call reads again.
      if (got <= 0) return std::nullopt;
      position_ = 0;
      length_ = static_cast<std::size_t>(got);
    }
    return buffer_[position_++];
  }

 private:
  int fd_;
  std::uint8_t buffer_[4096];
  std::size_t position_ = 0;
  std::size_t length_ = 0;
};

// A pipe, a socket or a terminal may have no room, and a write to it waits
// in poll, where an end request can still reach it (write_all.h); a file
// takes every write at once.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd), may_block_(descriptor_may_block(fd)) {}
  bool write(std::span<const std::uint8_t> bytes) override { return write_counted(bytes) == bytes.size(); }
  std::size_t write_counted(std::span<const std::uint8_t> bytes) override {
    return write_until_failure(fd_, bytes, may_block_);
  }

 private:
  int fd_;
  bool may_block_;
};

}  // namespace

bool StandardStreams::write(std::string_view text) {
  // Without an output the text is dropped and counts as written.
  if (!output) return true;
  return output->write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::size_t StandardStreams::write_counted(std::string_view text) {
  if (!output) return text.size();
  return output->write_counted({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::unique_ptr<ByteSource> make_fd_source(int fd) { return std::make_unique<FdSource>(fd); }
std::unique_ptr<ByteSink> make_fd_sink(int fd) { return std::make_unique<FdSink>(fd); }

}  // namespace vortanex
