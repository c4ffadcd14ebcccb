#pragma once
#include <cstdint>

namespace vortanex {

// Named keys of the PC keyboard that yield no character of their own.
enum class Key : std::uint8_t {
  none,  // the event is a character (KeyEvent::character)
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  up, down, left, right, home, end, page_up, page_down, insert, del,
  keypad_center,  // keypad 5 without Num Lock
  // Keys the special-key filter looks at; they never reach the keyboard queue
  // unless noted. Scroll Lock with Ctrl is the Break key.
  print_screen, num_lock, scroll_lock, caps_lock, pause,
  // Lone modifier presses (only presenters that see them send them).
  shift, ctrl, alt,
};

// One key press in typing order: either a character byte (code page 437,
// including control bytes such as 13 for Enter or Ctrl+M, 8 for Backspace or
// Ctrl+H, 9 for Tab, 27 for Esc, 3 for Ctrl+C) or a named key, with the
// Shift, Ctrl and Alt state at the time of the press.
//
// Conventions shared by every presenter:
// - Alt with a letter, a digit, "-" or "=": the character with alt set.
// - Shift+Tab: character 9 with shift set.
// - Ctrl+2: character 0 with ctrl set.
// - Ctrl+Break: Key::scroll_lock with ctrl; Ctrl+Num Lock: Key::num_lock
//   with ctrl; Ctrl+PrtSc: Key::print_screen with ctrl.
struct KeyEvent {
  std::uint8_t character = 0;
  Key key = Key::none;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;

  constexpr bool is_character() const { return key == Key::none; }
  static constexpr KeyEvent byte(std::uint8_t c) { return KeyEvent{c, Key::none, false, false, false}; }
  static constexpr KeyEvent named(Key k, bool shift = false, bool ctrl = false, bool alt = false) {
    return KeyEvent{0, k, shift, ctrl, alt};
  }
  friend constexpr bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The function key number 1..12 of a named key, or 0.
constexpr int function_key_number(Key key) {
  const int k = static_cast<int>(key) - static_cast<int>(Key::f1) + 1;
  return (k >= 1 && k <= 12) ? k : 0;
}

// Events that put something into the PC's keyboard buffer: everything but
// lone modifiers, the lock keys and Pause, and a plain PrtSc (which prints
// the screen). Ctrl+PrtSc does reach it, as the key code the editor beeps at.
constexpr bool reaches_keyboard_buffer(const KeyEvent& e) {
  switch (e.key) {
    case Key::shift: case Key::ctrl: case Key::alt: case Key::caps_lock:
    case Key::num_lock: case Key::scroll_lock: case Key::pause:
      return false;
    case Key::print_screen:
      return e.ctrl;
    default:
      return true;
  }
}

}  // namespace vortanex
