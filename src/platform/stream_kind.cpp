/*
 * Sorts a descriptor into terminal, null device or redirected; one that fstat() cannot examine
 * counts as redirected.
 */
#include "platform/stream_kind.h"

#include <sys/stat.h>
#include <unistd.h>

namespace vortanex {

StreamKind stream_kind(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return StreamKind::redirected;
  if (!S_ISCHR(status.st_mode)) return StreamKind::redirected;
  if (isatty(fd) == 1) return StreamKind::terminal;
  // Comparing device numbers recognises the null device under another name too.
  struct stat null_device {};
  if (stat("/dev/null", &null_device) == 0 && S_ISCHR(null_device.st_mode) &&
      status.st_rdev == null_device.st_rdev) {
    return StreamKind::null_device;
  }
  return StreamKind::redirected;
}

}  // namespace vortanex
