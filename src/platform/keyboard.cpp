/*
 * Keeps key events first in, first out; deliver decides what enters the queue, and poll takes from
 * its front.
 */
#include "platform/keyboard.h"

namespace vortanex {

void Keyboard::hook_filter(Filter filter) { filter_ = std::move(filter); }

void Keyboard::unhook_filter() { filter_ = nullptr; }

bool Keyboard::filter_hooked() const { return static_cast<bool>(filter_); }

void Keyboard::deliver(const KeyEvent& event) {
  // The filter must come before the buffer test: Ctrl+Break is a scroll_lock event, which that
  // test drops.
  if (filter_ && !filter_(event)) return;
  if (!reaches_keyboard_buffer(event)) return;
  buffer_.push_back(event);
}

std::optional<KeyEvent> Keyboard::poll() {
  if (buffer_.empty()) return std::nullopt;
  KeyEvent event = buffer_.front();
  buffer_.pop_front();
  return event;
}

bool Keyboard::key_waiting() const { return !buffer_.empty(); }

void Keyboard::flush() { buffer_.clear(); }

}  // namespace vortanex
