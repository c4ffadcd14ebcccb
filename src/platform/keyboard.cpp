#include "platform/keyboard.h"

namespace vortanex {

void Keyboard::hook_filter(Filter filter) {
  std::lock_guard lock(mutex_);
  filter_ = std::move(filter);
}

void Keyboard::unhook_filter() {
  std::lock_guard lock(mutex_);
  filter_ = nullptr;
}

bool Keyboard::filter_hooked() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(filter_);
}

void Keyboard::deliver(const KeyEvent& event) {
  Filter filter;
  {
    std::lock_guard lock(mutex_);
    filter = filter_;
  }
  // The filter runs outside the lock: it only sets request bytes.
  if (filter && !filter(event)) return;
  if (!reaches_keyboard_buffer(event)) return;
  std::lock_guard lock(mutex_);
  buffer_.push_back(event);
}

std::optional<KeyEvent> Keyboard::poll() {
  std::lock_guard lock(mutex_);
  if (buffer_.empty()) return std::nullopt;
  KeyEvent event = buffer_.front();
  buffer_.pop_front();
  return event;
}

bool Keyboard::key_waiting() const {
  std::lock_guard lock(mutex_);
  return !buffer_.empty();
}

void Keyboard::flush() {
  std::lock_guard lock(mutex_);
  buffer_.clear();
}

}  // namespace vortanex
