#include "platform/crash_restore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>

namespace vortanex {
namespace {

constexpr std::array<int, 5> CRASH_SIGNALS{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Signal handlers reach nothing but globals, so these records are global.
// Each is written while disarmed and only read by the handler once armed.
struct SignalKeysRecord {
  int fd = -1;
  bool on = true;
};
struct TerminalRecord {
  int fd = -1;
  termios settings{};
  char bytes[512] = {};
  std::size_t length = 0;
};
SignalKeysRecord signal_keys_record;         // NOLINT: read by the crash handler
TerminalRecord terminal_record;              // NOLINT: read by the crash handler
std::atomic<bool> signal_keys_armed{false};  // NOLINT
std::atomic<bool> terminal_armed{false};     // NOLINT

// The dispositions found when the handlers went in (program thread only).
std::array<struct sigaction, CRASH_SIGNALS.size()> previous_actions{};
bool handlers_installed = false;

void restore_signal_keys(const SignalKeysRecord& r) {
  termios settings{};
  if (::tcgetattr(r.fd, &settings) != 0) return;
  if (r.on) {
    settings.c_lflag |= ISIG;
  } else {
    settings.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  }
  ::tcsetattr(r.fd, TCSANOW, &settings);
}

void restore_terminal(const TerminalRecord& r) {
  std::size_t done = 0;
  while (done < r.length) {
    const ssize_t n = ::write(r.fd, r.bytes + done, r.length - done);
    if (n <= 0) break;  // a terminal that takes no more gets its settings back all the same
    done += static_cast<std::size_t>(n);
  }
  ::tcsetattr(r.fd, TCSANOW, &r.settings);
}

extern "C" void restore_and_reraise(int signal_number) {
  if (signal_keys_armed.exchange(false)) restore_signal_keys(signal_keys_record);
  if (terminal_armed.exchange(false)) restore_terminal(terminal_record);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void update_handlers() {
  const bool wanted = signal_keys_armed.load() || terminal_armed.load();
  if (wanted == handlers_installed) return;
  if (wanted) {
    struct sigaction action {};
    action.sa_handler = restore_and_reraise;
    sigemptyset(&action.sa_mask);
    // The handler runs once; the signal raised again inside it is not
    // held back.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (std::size_t i = 0; i < CRASH_SIGNALS.size(); ++i) ::sigaction(CRASH_SIGNALS[i], &action, &previous_actions[i]);
  } else {
    for (std::size_t i = 0; i < CRASH_SIGNALS.size(); ++i) ::sigaction(CRASH_SIGNALS[i], &previous_actions[i], nullptr);
  }
  handlers_installed = wanted;
}

}  // namespace

void arm_signal_keys_restore(int fd, bool signal_keys_on) {
  signal_keys_armed.store(false);
  signal_keys_record.fd = fd;
  signal_keys_record.on = signal_keys_on;
  signal_keys_armed.store(fd >= 0);
  update_handlers();
}

void disarm_signal_keys_restore() {
  signal_keys_armed.store(false);
  update_handlers();
}

void arm_terminal_restore(int fd, const termios& settings, std::string_view bytes) {
  terminal_armed.store(false);
  terminal_record.fd = fd;
  terminal_record.settings = settings;
  terminal_record.length = std::min(bytes.size(), sizeof terminal_record.bytes);
  bytes.copy(terminal_record.bytes, terminal_record.length);
  terminal_armed.store(fd >= 0);
  update_handlers();
}

void disarm_terminal_restore() {
  terminal_armed.store(false);
  update_handlers();
}

}  // namespace vortanex
