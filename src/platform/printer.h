#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vortanex {

// The printer device of the echo: a byte sink that can fail. Its
// destination (a file or device path) is a setting; it is opened for
// appending on first use. The default device is only ever opened, never
// made: where there is no printer, the echo fails. A path the user names
// may be a file that does not exist yet.
class Printer {
 public:
  static constexpr const char* DEFAULT_PATH = "/dev/lp0";
  static constexpr const char* SETTING = "VORTANEX_PRINTER";

  // A device that must exist.
  explicit Printer(std::string device = DEFAULT_PATH) : path_(std::move(device)) {}
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // False when the device cannot be opened or cannot take the bytes. The
  // open does not wait for a reader (a FIFO nobody reads fails at once).
  bool write(std::span<const std::uint8_t> bytes) { return take(bytes) == bytes.size(); }
  // How many of the bytes the device took: all of them, or those before
  // the failure (none when it cannot be opened).
  std::size_t take(std::span<const std::uint8_t> bytes);
  const std::string& path() const { return path_; }
  // The user's printer: a device, or a file made when it is missing.
  void set_path(std::string path);
  void close();

 private:
  std::string path_;
  bool may_create_ = false;
  int fd_ = -1;
};

}  // namespace vortanex
