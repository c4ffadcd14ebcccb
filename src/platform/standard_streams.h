#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vortanex {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The next byte, or nothing at the end of the input.
  virtual std::optional<std::uint8_t> read_byte() = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Returns false when the write failed.
  virtual bool write(std::span<const std::uint8_t> bytes) = 0;
  // How many of the bytes were written before a failure (all of them when
  // none): a sink that cannot tell counts a failure from the first byte.
  virtual std::size_t write_counted(std::span<const std::uint8_t> bytes) { return write(bytes) ? bytes.size() : 0; }
  virtual void flush() {}
};

// Standard input and output, each knowing whether it is the console.
// A redirected stream (a regular file or a pipe) is not.
struct StandardStreams {
  bool input_is_console = true;
  bool output_is_console = true;
  std::unique_ptr<ByteSource> input;
  std::unique_ptr<ByteSink> output;

  bool write(std::string_view text);
  std::size_t write_counted(std::string_view text);
};

// File-descriptor streams for the real process.
std::unique_ptr<ByteSource> make_fd_source(int fd);
std::unique_ptr<ByteSink> make_fd_sink(int fd);

// In-memory streams for tests.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::optional<std::uint8_t> read_byte() override {
    if (position_ >= bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[position_++]);
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& target) : target_(target) {}
  bool write(std::span<const std::uint8_t> bytes) override {
    target_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  }

 private:
  std::string& target_;
};

}  // namespace vortanex
