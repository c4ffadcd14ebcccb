#include "platform/terminal/terminal_session.h"

#include "platform/crash_restore.h"
#include "platform/end_request.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace vortanex {
namespace {

std::atomic<bool> resize_pending{false};  // NOLINT: set by SIGWINCH
// A flag that a signal handler touches must be a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void note_resize(int) { resize_pending.store(true); }

void install_resize_handler() {
  struct sigaction winch {};
  winch.sa_handler = note_resize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &winch, nullptr);
}

void remove_resize_handler() { ::signal(SIGWINCH, SIG_DFL); }

}  // namespace

TerminalSession::TerminalSession(int fd) {
  if (fd >= 0) {
    fd_ = fd;
  } else {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    owns_fd_ = fd_ >= 0;
  }
  if (fd_ >= 0 && ::isatty(fd_) == 0) {
    if (owns_fd_) ::close(fd_);
    fd_ = -1;
  }
}

TerminalSession::~TerminalSession() {
  give_back();
  if (owns_fd_) ::close(fd_);
}

bool TerminalSession::enter_raw_mode() {
  if (fd_ < 0 || ::tcgetattr(fd_, &saved_) != 0 || !apply_raw_mode()) return false;
  raw_ = true;
  saved_flags_ = ::fcntl(fd_, F_GETFL);
  if (saved_flags_ >= 0) ::fcntl(fd_, F_SETFL, saved_flags_ | O_NONBLOCK);
  return true;
}

bool TerminalSession::apply_raw_mode() {
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return ::tcsetattr(fd_, TCSAFLUSH, &raw) == 0;
}

void TerminalSession::arm_crash_restore() {
  if (raw_) arm_terminal_restore(fd_, saved_, restore_);
}

void TerminalSession::take_over(std::string_view take_over_sequence, std::string restore) {
  take_over_ = take_over_sequence;
  restore_ = std::move(restore);
  arm_crash_restore();
  install_resize_handler();
  taken_ = true;
  write_all(take_over_sequence);
}

void TerminalSession::take_over_more(std::string_view sequence, std::string_view restore_first) {
  take_over_ += sequence;
  restore_.insert(0, restore_first);
  arm_crash_restore();
  write_all(sequence);
}

using Clock = std::chrono::steady_clock;

struct WriteWait {
  bool wait = false;  // false: only what the terminal takes now
  bool until_end_request = false;
  Clock::time_point give_up_at = Clock::time_point::max();
};

namespace {

// How often a wait for the terminal looks at the end request.
constexpr int LOOK_INTERVAL_MS = 100;
// How long the give-back waits for a terminal that takes no bytes once an
// end is requested (a terminal that stopped reading gets its settings
// back all the same).
constexpr std::chrono::milliseconds GIVE_BACK_PATIENCE{1000};

constexpr WriteWait NO_WAIT{};
constexpr WriteWait UNTIL_END_REQUEST{true, true};

// Writes what the terminal takes, waiting as `wait` says. Returns how much
// was written (all of it when the terminal is gone: nothing more to show).
std::size_t write_bytes(int fd, std::string_view bytes, const WriteWait& wait) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      if (wait.until_end_request && end_requested() != 0) break;
      if (errno == EINTR) continue;
      if (!wait.wait || Clock::now() >= wait.give_up_at) break;
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, LOOK_INTERVAL_MS);
      continue;
    }
    return bytes.size();
  }
  return done;
}

}  // namespace

void TerminalSession::give_back(std::string_view epilogue) {
  if (fd_ < 0) return;
  if (taken_) {
    remove_resize_handler();
    if (!suspended_) undo(epilogue);  // after a suspend it is undone already
    taken_ = false;
    suspended_ = false;
  }
  put_back_settings(true);
}

void TerminalSession::suspend() {
  if (fd_ < 0 || !taken_ || suspended_) return;
  undo({});
  suspended_ = true;
}

void TerminalSession::undo(std::string_view epilogue) {
  disarm_terminal_restore();
  WriteWait patience{true, false};
  if (end_requested() != 0) patience.give_up_at = Clock::now() + GIVE_BACK_PATIENCE;
  const bool complete = write_out(restore_, patience) && write_out(epilogue, patience);
  queued_.clear();
  put_back_settings(complete);
}

void TerminalSession::put_back_settings(bool output_complete) {
  if (!raw_) return;
  if (saved_flags_ >= 0) ::fcntl(fd_, F_SETFL, saved_flags_);
  if (output_complete) {
    ::tcdrain(fd_);
  } else {
    ::tcflush(fd_, TCOFLUSH);  // never taken: waiting for it would never end
  }
  // Keys typed but never read must not reach the shell.
  ::tcsetattr(fd_, TCSAFLUSH, &saved_);
  raw_ = false;
}

void TerminalSession::resume() {
  if (fd_ < 0 || !taken_) return;
  if (!suspended_) {
    // Still ours, but the shell may have put its own settings back.
    if (raw_) apply_raw_mode();
    write_all("\x1b[?7l");
    return;
  }
  // The settings found now are the ones to give back next time.
  if (!enter_raw_mode()) return;
  suspended_ = false;
  arm_crash_restore();
  write_all(take_over_);
}

bool TerminalSession::write_out(std::string_view bytes, const WriteWait& wait) {
  // What is queued goes first; what is not written stays queued, so that
  // the terminal never gets half an escape sequence followed by another.
  if (!queued_.empty()) {
    queued_.erase(0, write_bytes(fd_, queued_, wait));
    if (!queued_.empty()) {
      queued_.append(bytes);
      return false;
    }
  }
  const std::size_t done = write_bytes(fd_, bytes, wait);
  if (done == bytes.size()) return true;
  queued_.append(bytes.substr(done));
  return false;
}

void TerminalSession::write_all(std::string_view bytes) {
  if (fd_ < 0) return;
  write_out(bytes, UNTIL_END_REQUEST);
}

void TerminalSession::send(std::string_view bytes) {
  if (fd_ < 0) return;
  queued_.append(bytes);
  busy();
}

bool TerminalSession::busy() {
  if (queued_.empty()) return false;
  queued_.erase(0, write_bytes(fd_, queued_, NO_WAIT));
  return !queued_.empty();
}

std::string TerminalSession::read_available(std::chrono::milliseconds timeout) {
  std::string bytes;
  if (fd_ < 0 || hung_up_) return bytes;
  pollfd p{fd_, POLLIN, 0};
  int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  while (ready > 0) {
    if ((p.revents & POLLIN) == 0) {
      // POLLHUP, POLLERR or POLLNVAL with nothing left to read.
      hung_up_ = true;
      break;
    }
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // Readable, yet nothing to read: the end of the file, which a terminal
    // has only once it is hung up. An error is one only with POLLHUP: a
    // process in the background that ignores SIGTTIN gets EIO too.
    if (n == 0 || (n < 0 && (p.revents & (POLLHUP | POLLERR)) != 0)) hung_up_ = true;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    p.revents = 0;
    ready = ::poll(&p, 1, 0);
  }
  return bytes;
}

TerminalGeometry TerminalSession::geometry() const {
  TerminalGeometry g;
  winsize size{};
  if (fd_ >= 0 && ::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    g.columns = size.ws_col;
    g.rows = size.ws_row;
    if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
      g.cell_width = size.ws_xpixel / size.ws_col;
      g.cell_height = size.ws_ypixel / size.ws_row;
    }
  }
  return g;
}

bool TerminalSession::take_resize() { return resize_pending.exchange(false); }

}  // namespace vortanex
