/*
 * Opens a terminal pair and works it from the master end, with timed waits for what a program
 * does. Both descriptors stay -1 when opening fails, which the destructor and path() check. The
 * settings found at opening are saved for later comparison.
 */
#include "support/pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <thread>

namespace vortanex::testing {

PseudoTerminal::PseudoTerminal() {
  // Rows come before columns; the pixel sizes are left at 0.
  winsize size{25, 80, 0, 0};
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0) ::tcgetattr(slave_, &found_);
}

PseudoTerminal::~PseudoTerminal() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

std::string PseudoTerminal::path() const {
  const char* name = slave_ >= 0 ? ::ttyname(slave_) : nullptr;
  return name != nullptr ? name : "";
}

tcflag_t PseudoTerminal::local_modes() const {
  termios now{};
  ::tcgetattr(slave_, &now);
  return now.c_lflag;
}

bool PseudoTerminal::wait_for_signal_keys_off() const {
  for (int i = 0; i < 200 && signal_keys_on(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return !signal_keys_on();
}

bool PseudoTerminal::type(const std::string& keys) const {
  return ::write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

bool PseudoTerminal::read_until(const std::string& text, std::chrono::milliseconds patience) const {
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // Output collects in seen, so text split over two reads is still found. Whatever was read past
  // it is dropped on return, and a later call will not see it.
  while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{master_, POLLIN, 0};
    // The short wait lets the deadline be checked again about every 100 ms while the program is
    // silent.
    if (::poll(&readable, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
  }
  return seen.find(text) != std::string::npos;
}

}  // namespace vortanex::testing
