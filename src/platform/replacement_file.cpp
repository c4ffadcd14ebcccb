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

#include "platform/write_all.h"

namespace vortanex {
namespace {

constexpr int NAME_ATTEMPTS = 64;

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A link to an existing file is followed, so that the file it names is
// replaced and the link stays.
std::string resolved_target(const std::string& target) {
  struct stat link {};
  if (lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return target;
  char resolved[PATH_MAX];
  if (realpath(target.c_str(), resolved) == nullptr) return target;
  return resolved;
}

// A name no other file has: ".NAME.XXXXXX" beside the target. Created with
// mode 0666 so that the umask applies as for any new file.
int create_temporary(const std::string& target, std::string& temporary) {
  const std::string prefix = directory_of(target) + "/." + base_name_of(target) + ".";
  auto seed = static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
              (static_cast<unsigned long>(getpid()) << 20);
  for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
    seed = seed * 6364136223846793005UL + 1442695040888963407UL;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%06lx", (seed >> 40) & 0xFFFFFFUL);
    temporary = prefix + suffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::unique_ptr<ReplacementFile> ReplacementFile::open(const std::string& target, std::string& error) {
  struct stat status {};
  const bool exists = stat(target.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
      error = std::strerror(errno);
      return nullptr;
    }
    // The reader is there (or it is no FIFO): writes may wait as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<ReplacementFile>(new ReplacementFile(fd, target, target, true));
  }
  const std::string resolved = resolved_target(target);
  std::string temporary;
  const int fd = create_temporary(resolved, temporary);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  // A replaced file keeps its permissions.
  if (exists) (void)fchmod(fd, status.st_mode & 07777);
  return std::unique_ptr<ReplacementFile>(new ReplacementFile(fd, resolved, temporary, false));
}

ReplacementFile::ReplacementFile(int fd, std::string target, std::string temporary, bool in_place)
    : fd_(fd),
      target_(std::move(target)),
      temporary_(std::move(temporary)),
      in_place_(in_place),
      may_block_(descriptor_may_block(fd)) {}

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
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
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
  const std::uint64_t unit = space.f_frsize != 0 ? space.f_frsize : space.f_bsize;
  return FileSystemSpace{static_cast<std::uint64_t>(space.f_bavail) * unit,
                         static_cast<std::uint64_t>(space.f_blocks) * unit};
}

}  // namespace vortanex
