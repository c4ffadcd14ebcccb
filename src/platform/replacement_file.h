#pragma once
#include <sys/types.h>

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
//
// Links are followed as an open follows them, and with the rule of
// fs.protected_symlinks whatever the machine's setting: in a sticky folder
// that anyone may write to, only a link of the user's own or of the
// folder's owner is followed. A link to a missing file is written through:
// the file it names is made. The open refuses what the user could not
// open for writing (an existing file without write permission), so that
// every reason not to write is known before the run.
class ReplacementFile {
 public:
  // Where the temporary's names start from; the default is fresh for
  // each open.
  static std::uint64_t fresh_name_seed();
  // Null, with `error` set, when the target may not be written, or the
  // temporary (or the device) cannot be opened.
  static std::unique_ptr<ReplacementFile> open(const std::string& target, std::string& error,
                                               std::uint64_t name_seed = fresh_name_seed());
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
  // Whether both end in the same file: the same name in the same folder
  // (after the links), or the same device or FIFO.
  bool same_target(const ReplacementFile& other) const;

 private:
  // What the target is, whatever name led to it.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;   // of the file written in place, else of its folder
    std::string name;  // in that folder; empty in place
    bool operator==(const Identity&) const = default;
  };

  ReplacementFile(int fd, std::string target, std::string temporary, bool in_place, Identity identity);
  void fail(int error_number);

  int fd_;
  std::string target_;
  std::string temporary_;
  bool in_place_;
  bool may_block_;  // written in place to a pipe or a terminal
  Identity identity_;
  std::string error_;
};

// The temporary's name for `target` in its folder at the given draw:
// ".NAME.XXXXXX", six hexadecimal digits from the draw's top 24 bits. A
// NAME too long to take the eight more bytes is shortened, so that a
// target of the longest name a folder takes still has a temporary.
std::string temporary_name(const std::string& target, std::uint64_t draw);
// The next draw of the temporary's names (a 64-bit linear congruential
// step).
std::uint64_t next_name_draw(std::uint64_t draw);

// The space of the file system that holds an open file, in bytes: the
// room an unprivileged writer has left, and the whole size.
struct FileSystemSpace {
  std::uint64_t available = 0;
  std::uint64_t total = 0;
};
std::optional<FileSystemSpace> file_system_space(int fd);

}  // namespace vortanex
