#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace vortanex {

// The printer device of the echo: a byte sink that can fail. Its
// destination (a file or device path) is a setting; it is opened for
// appending on first use.
class Printer {
 public:
  static constexpr const char* DEFAULT_PATH = "/dev/lp0";
  static constexpr const char* SETTING = "VORTANEX_PRINTER";

  explicit Printer(std::string path = DEFAULT_PATH) : path_(std::move(path)) {}
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // False when the device cannot be opened or the write fails.
  bool write(std::span<const std::uint8_t> bytes);
  const std::string& path() const { return path_; }
  void set_path(std::string path);
  void close();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace vortanex
