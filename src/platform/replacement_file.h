#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace vortanex {

// An output file that is either the previous file or the whole new one,
// never a part: the bytes go to a temporary file beside the target, which
// is renamed over it by commit(). A failed write, or an end without
// commit(), removes the temporary and leaves the target as it was.
//
// A target that exists and is not a regular file (a device such as
// /dev/full, a FIFO, a pipe) is written in place: there is nothing to keep.
// It is opened without waiting for a reader, so a FIFO nobody reads is a
// failure at once instead of a hang.
class ReplacementFile {
 public:
  // Null, with `error` set, when the temporary (or the device) cannot be
  // opened.
  static std::unique_ptr<ReplacementFile> open(const std::string& target, std::string& error);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // False when the bytes could not all be written; error() says why. After
  // a failure nothing more is written.
  bool write(std::span<const std::uint8_t> bytes);
  // Puts the file in place; returns an empty text or why it failed (then
  // the target is untouched, or for a device, what reached it stays).
  std::string commit();
  // Removes the temporary without touching the target.
  void abandon();

  int fd() const { return fd_; }
  const std::string& error() const { return error_; }
  // The name the bytes go to until commit() (the target itself when it is
  // written in place).
  const std::string& temporary_path() const { return temporary_; }

 private:
  ReplacementFile(int fd, std::string target, std::string temporary, bool in_place);
  void fail(int error_number);

  int fd_;
  std::string target_;
  std::string temporary_;
  bool in_place_;
  bool may_block_;  // written in place to a pipe or a terminal
  std::string error_;
};

// The space of the file system that holds an open file, in bytes: the
// room an unprivileged writer has left, and the whole size.
struct FileSystemSpace {
  std::uint64_t available = 0;
  std::uint64_t total = 0;
};
std::optional<FileSystemSpace> file_system_space(int fd);

}  // namespace vortanex
