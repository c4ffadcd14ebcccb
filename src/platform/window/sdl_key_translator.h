#pragma once
#include <SDL.h>

#include <span>
#include <vector>

#include "platform/key_event.h"

namespace vortanex {

// What one SDL event batch asks of the presenter: keys (for the PC keyboard,
// or the keys every display shares: platform/shared_keys.h), or the
// window's own commands, in the order they were typed.
struct WindowInput {
  enum class Kind { key, toggle_full_screen, close };
  Kind kind = Kind::key;
  KeyEvent key{};
  friend bool operator==(const WindowInput&, const WindowInput&) = default;
};

// Turns SDL key and text events into the PC keyboard's events. A key press
// that also produces text (a letter, Alt with a letter) is delivered once:
// the text input that follows its key event in the same batch is paired
// with it. Named keys and Ctrl/Alt combinations come from the key event,
// plain characters from the text. The keypad follows the keyboard's own
// Num Lock state, which starts on and is never copied from the host.
class SdlKeyTranslator {
 public:
  std::vector<WindowInput> translate(std::span<const SDL_Event> batch);
  bool num_lock() const { return num_lock_; }

 private:
  // A key press; `text` is the paired text input, or null.
  void key_down(const SDL_KeyboardEvent& key, const char* text, std::vector<WindowInput>& out);
  bool keypad_key(const SDL_KeyboardEvent& key, std::vector<WindowInput>& out);
  bool num_lock_ = true;
};

}  // namespace vortanex
