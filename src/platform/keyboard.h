#pragma once
#include <deque>
#include <functional>
#include <optional>

#include "platform/key_event.h"

namespace vortanex {

// The keyboard buffer of the virtual PC: key events in typing order.
// Presenters (and tests) deliver events; the special-key filter, once
// hooked in, sees every event first and decides whether it is passed on.
// Used from the program's thread only: a presenter delivers keys while the
// program has handed it control.
class Keyboard {
 public:
  // Returns true when the event is passed on to the buffer.
  using Filter = std::function<bool(const KeyEvent&)>;

  void hook_filter(Filter filter);
  void unhook_filter();
  bool filter_hooked() const;

  // A key press from the presenter: through the filter (if hooked), then
  // into the buffer when it yields something there.
  void deliver(const KeyEvent& event);

  // Without waiting: the next event, if one is there.
  std::optional<KeyEvent> poll();
  bool key_waiting() const;
  // Discard everything waiting.
  void flush();

 private:
  std::deque<KeyEvent> buffer_;
  Filter filter_;
};

}  // namespace vortanex
