/*
 * Feeds bytes read from the key descriptor into the machine's keyboard, without waiting from
 * service and with a timeout from wait_for_input. Both go through take_keys, which gives the
 * descriptor up (-1) on a hang-up or a lasting read error; after that, service does nothing and a
 * wait is a plain sleep.
 */
#include "platform/headless_presenter.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/machine.h"

namespace vortanex {

KeyEvent key_from_terminal_byte(unsigned char byte) {
  return KeyEvent::byte(byte == '\n' ? std::uint8_t{'\r'} : byte);
}

void HeadlessPresenter::service(Machine& machine) {
  if (key_fd_ >= 0) take_keys(machine, 0);
}

void HeadlessPresenter::wait_for_input(Machine& machine, std::chrono::milliseconds timeout) {
  if (key_fd_ < 0) {
    std::this_thread::sleep_for(timeout);
    return;
  }
  take_keys(machine, static_cast<int>(timeout.count()));
}

void HeadlessPresenter::take_keys(Machine& machine, int timeout_ms) {
  pollfd watch{key_fd_, POLLIN, 0};
  while (::poll(&watch, 1, timeout_ms) > 0) {
    // Poll also wakes for POLLHUP, POLLERR or POLLNVAL alone; with nothing to read, each counts as
    // a hang-up.
    if ((watch.revents & POLLIN) == 0) {
      hang_up(machine);
      return;
    }
    unsigned char bytes[64];
    const ssize_t got = ::read(key_fd_, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0 && (watch.revents & POLLHUP) != 0) {
      hang_up(machine);
      return;
    }
    if (got < 0) {
      key_fd_ = -1;  // unreadable (in the background, say): no more keys
      return;
    }
    if (got == 0) return;  // Ctrl+D on a cooked terminal: no key
    for (ssize_t i = 0; i < got; ++i) machine.keyboard.deliver(key_from_terminal_byte(bytes[i]));
    // Only the first poll waits. Later rounds drain what is already there, so 100 waiting bytes
    // can arrive in one call, as 64 and then 36.
    timeout_ms = 0;
  }
}

void HeadlessPresenter::hang_up(Machine& machine) {
  // From now on nothing arrives, and nobody is there to answer a prompt.
  key_fd_ = -1;
  machine.end_as_hang_up();
}

std::unique_ptr<Presenter> make_headless_presenter(int key_fd) {
  return std::make_unique<HeadlessPresenter>(key_fd);
}

}  // namespace vortanex
