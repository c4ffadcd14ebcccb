#pragma once
#include <chrono>

namespace vortanex {

// Which half of the blink cycles the screen is in.
struct BlinkPhase {
  bool characters_visible = true;  // characters with the blink bit set
  bool cursor_on = true;           // the hardware cursor
  friend constexpr bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The VGA text mode refreshes at 70 Hz; its cursor toggles every 8 frames
// and blinking characters every 16 frames.
inline constexpr std::chrono::microseconds CURSOR_BLINK_HALF_PERIOD{8 * 1'000'000 / 70};
inline constexpr std::chrono::microseconds CHARACTER_BLINK_HALF_PERIOD = 2 * CURSOR_BLINK_HALF_PERIOD;

// The phase at a time counted from the window's opening. Both cycles start
// "on" (cursor shown, characters visible).
constexpr BlinkPhase blink_phase_at(std::chrono::nanoseconds since_start) {
  const auto cursor_halves = since_start / CURSOR_BLINK_HALF_PERIOD;
  const auto character_halves = since_start / CHARACTER_BLINK_HALF_PERIOD;
  return BlinkPhase{character_halves % 2 == 0, cursor_halves % 2 == 0};
}

// How long until either cycle changes.
constexpr std::chrono::nanoseconds until_next_blink_change(std::chrono::nanoseconds since_start) {
  const std::chrono::nanoseconds half = CURSOR_BLINK_HALF_PERIOD;  // half of the character half period
  return half - since_start % half;
}

}  // namespace vortanex
