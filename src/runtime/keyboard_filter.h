#pragma once
#include <atomic>
#include <cstdint>

#include "platform/key_event.h"

namespace vortanex {

struct Runtime;

// Shared between keyboard_filter (which runs for every key as it arrives)
// and the poll at each line start. The filter only sets whole request
// bytes; the poll takes event_pending with one atomic exchange.
struct SpecialKeyState {
  bool break_enabled = true;
  bool pause_enabled = true;
  bool echo_enabled = true;
  std::atomic<std::uint8_t> break_request{0};
  std::atomic<std::uint8_t> pause_request{0};
  std::atomic<std::uint8_t> echo_request{0};
  std::atomic<std::uint8_t> event_pending{0};
  std::atomic<bool> paused{false};  // written only by the poll
  bool break_flag = false;
  bool armed = false;
  bool installed = false;

  // Arms the poll. The first line start then finds an event pending and
  // hooks the filter in, so the line check's fast path tests one byte only.
  void arm() {
    armed = true;
    event_pending.store(1, std::memory_order_relaxed);
  }
};

// The filter: returns true when the key is passed on to the keyboard buffer.
bool keyboard_filter(SpecialKeyState& state, const KeyEvent& event);

// Acts on the requests: echo toggle, pause (standing still until it ends),
// break. Hooks the filter in on the first call.
void poll_special_keys(Runtime& runtime);

// The break: empties the keyboard, writes "*Break*", ends the run.
[[noreturn]] void break_run(Runtime& runtime);

}  // namespace vortanex
