#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/quoted_name.h"
#include "platform/write_all.h"

namespace vortanex {
namespace {

constexpr int NAME_ATTEMPTS = 64;
// As many links as the kernel follows in one path.
constexpr int MOST_LINKS = 40;
// ".NAME." and six digits.
constexpr std::size_t TEMPORARY_EXTRA = 8;

// The temporary is made in the target's own directory because rename() cannot move a file across
// file systems. "out.png" gives ".", "/out.png" gives "/" and "a/out.png" gives "a".
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void push_parts(std::deque<std::string>& parts, const std::string& path) {
  std::vector<std::string> found;
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    if (slash > start) found.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  parts.insert(parts.begin(), found.begin(), found.end());
}

// A link in a sticky folder that anyone may write to is followed only when
// it belongs to the user or to the folder's owner: what fs.protected_symlinks
// makes the kernel do, here whatever the machine's setting, so that a link
// planted by another user in /tmp never sends our output elsewhere.
bool may_follow(const std::string& folder, const std::string& link_path, const struct stat& link,
                std::string& error) {
  struct stat holder {};
  if (stat(folder.c_str(), &holder) != 0) return true;
  const bool open_to_all = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  if (!open_to_all || link.st_uid == geteuid() || link.st_uid == holder.st_uid) return true;
  error = "the link " + quoted_name(link_path) +
          " is not followed: it is in a sticky folder that anyone may write to, and belongs neither to you nor to "
          "the folder's owner";
  return false;
}

// The path with every link in it followed, as an open follows them: a
// path without links, naming the file (or the missing file) the open
// would reach. Nothing, with `error` set, when a link may not be followed.
std::optional<std::string> followed_path(const std::string& path, std::string& error) {
  std::string done = path.starts_with('/') ? "" : ".";  // "" is the root
  std::deque<std::string> parts;
  push_parts(parts, path);
  int links = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    if (part == ".") continue;
    const std::string next = done + "/" + part;
    struct stat status {};
    if (lstat(next.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      done = next;
      continue;
    }
    if (++links > MOST_LINKS) {
      error = std::strerror(ELOOP);
      return std::nullopt;
    }
    if (!may_follow(done.empty() ? "/" : done, next, status, error)) return std::nullopt;
    std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
    const ssize_t length = readlink(next.c_str(), text.data(), text.size());
    if (length < 0 || static_cast<std::size_t>(length) >= text.size()) {
      error = std::strerror(length < 0 ? errno : ENAMETOOLONG);
      return std::nullopt;
    }
    const std::string target(text.data(), static_cast<std::size_t>(length));
    if (target.starts_with('/')) done.clear();
    push_parts(parts, target);
  }
  return done.empty() ? std::string("/") : done;
}

// A name no other file has, beside the target. Created with mode 0666 so
// that the umask applies as for any new file.
int create_temporary(const std::string& target, std::uint64_t draw, std::string& temporary) {
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    draw = next_name_draw(draw);
    temporary = temporary_name(target, draw);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string temporary_name(const std::string& target, std::uint64_t draw) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%06llx", static_cast<unsigned long long>(draw >> 40));
  const std::string name = base_name_of(target).substr(0, NAME_MAX - TEMPORARY_EXTRA);
  return directory_of(target) + "/." + name + "." + suffix;
}

std::uint64_t next_name_draw(std::uint64_t draw) {
  return draw * 6364136223846793005ULL + 1442695040888963407ULL;
}

std::uint64_t ReplacementFile::fresh_name_seed() {
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
         (static_cast<std::uint64_t>(getpid()) << 32);
}

std::unique_ptr<ReplacementFile> ReplacementFile::open(const std::string& target, std::string& error,
                                                       std::uint64_t name_seed) {
  const auto failed = [&error](int error_number) {
    error = std::strerror(error_number);
    return nullptr;
  };
  if (target.empty()) return failed(ENOENT);
  if (target.ends_with('/')) return failed(EISDIR);
  std::optional<std::string> followed = followed_path(target, error);
  if (!followed) return nullptr;
  struct stat status {};
  bool exists = stat(followed->c_str(), &status) == 0;
  if (!exists && errno != ENOENT) return failed(errno);
  // A link that only the kernel can follow (/dev/stdout to a pipe, whose
  // /proc/self/fd/1 names no file): opened through the kernel's own
  // resolution, in place.
  if (struct stat direct {}; !exists && stat(target.c_str(), &direct) == 0 && !S_ISREG(direct.st_mode) &&
                             !S_ISDIR(direct.st_mode)) {
    followed = target;
    status = direct;
    exists = true;
  }
  if (exists && S_ISDIR(status.st_mode)) return failed(EISDIR);
  if (exists && !S_ISREG(status.st_mode)) {
    const int fd = ::open(followed->c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return failed(errno);
    // The reader is there (or it is no FIFO): writes may wait as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<ReplacementFile>(
        new ReplacementFile(fd, *followed, *followed, true, Identity{status.st_dev, status.st_ino, {}}));
  }
  // The file is replaced, not opened; still, what its user could not open
  // for writing is not replaced either.
  if (exists && faccessat(AT_FDCWD, followed->c_str(), W_OK, AT_EACCESS) != 0) return failed(errno);
  struct stat folder {};
  if (stat(directory_of(*followed).c_str(), &folder) != 0) return failed(errno);
  if (!S_ISDIR(folder.st_mode)) return failed(ENOTDIR);
  // In a sticky folder only the file's or the folder's owner may rename
  // over the file: the commit would fail after the whole run.
  if (exists && (folder.st_mode & S_ISVTX) != 0 && geteuid() != 0 && status.st_uid != geteuid() &&
      folder.st_uid != geteuid()) {
    return failed(EPERM);
  }
  std::string temporary;
  const int fd = create_temporary(*followed, name_seed, temporary);
  if (fd < 0) return failed(errno);
  // A replaced file keeps its permissions.
  if (exists) (void)fchmod(fd, status.st_mode & 07777);
  return std::unique_ptr<ReplacementFile>(new ReplacementFile(
      fd, *followed, temporary, false, Identity{folder.st_dev, folder.st_ino, base_name_of(*followed)}));
}

ReplacementFile::ReplacementFile(int fd, std::string target, std::string temporary, bool in_place, Identity identity)
    : fd_(fd),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      in_place_(in_place),
      may_block_(descriptor_may_block(fd)),
      identity_(std::move(identity)) {}

bool ReplacementFile::same_target(const ReplacementFile& other) const { return identity_ == other.identity_; }

ReplacementFile::~ReplacementFile() { abandon(); }

void ReplacementFile::fail(int error_number) {
  error_ = std::strerror(error_number);
  abandon();
}

bool ReplacementFile::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return false;
  if (write_until_failure(fd_, bytes, may_block_) != bytes.size()) {
    fail(errno);
    return false;
  }
  return true;
}

std::string ReplacementFile::commit() {
  if (fd_ < 0) return error_.empty() ? "the file was already closed" : error_;
  // The data is on the disk before the name points at it.
  if (!in_place_ && fsync(fd_) != 0 && errno != EINVAL) {
    fail(errno);
    return error_;
  }
  const int fd = fd_;
  // Cleared before the close so that the destructor cannot close the same number again. abandon()
  // then does nothing, so the failures below remove the temporary themselves.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    // Saved because unlink() may overwrite errno.
    const int close_error = errno;
    if (!in_place_) ::unlink(temporary_.c_str());
    error_ = std::strerror(close_error);
    return error_;
  }
  if (!in_place_ && std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int rename_error = errno;
    ::unlink(temporary_.c_str());
    error_ = std::strerror(rename_error);
    return error_;
  }
  return {};
}

void ReplacementFile::abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (!in_place_) ::unlink(temporary_.c_str());
}

std::optional<FileSystemSpace> file_system_space(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  struct statvfs space {};
  if (fstatvfs(fd, &space) != 0 || space.f_blocks == 0) return std::nullopt;
  // Block counts are in units of f_frsize: 1000 free blocks of 4096 bytes are 4,096,000 bytes.
  // f_bsize stands in where f_frsize is zero.
  const std::uint64_t unit = space.f_frsize != 0 ? space.f_frsize : space.f_bsize;
  return FileSystemSpace{static_cast<std::uint64_t>(space.f_bavail) * unit,
                         static_cast<std::uint64_t>(space.f_blocks) * unit};
}

}  // namespace vortanex
