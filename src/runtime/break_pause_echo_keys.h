#pragma once
#include <cstdint>

namespace vortanex {

// Shared between keyboard_filter (which runs for every key as the presenter
// delivers it) and the poll at each line start (runtime/keyboard_filter.h).
// Both run on the program's one thread (the presenter delivers keys only
// when the program hands it control), so these are plain bytes: the filter
// sets whole request bytes, the poll takes them.
struct SpecialKeyState {
  bool break_enabled = true;
  bool pause_enabled = true;
  bool echo_enabled = true;
  std::uint8_t break_request = 0;
  std::uint8_t pause_request = 0;
  std::uint8_t echo_request = 0;
  std::uint8_t event_pending = 0;
  bool paused = false;  // written only by the poll
  bool break_flag = false;
  bool armed = false;
  bool installed = false;

  // Arms the poll. The first line start then finds an event pending and
  // hooks the filter in, so the line check's fast path tests one byte only.
  void arm() {
    armed = true;
    event_pending = 1;
  }
};

}  // namespace vortanex
