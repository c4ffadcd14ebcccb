#pragma once
// What every interactive display does alike with the keys it decodes: the
// pace keys, saving the screen, the hold of the last screen, and the
// progress in its title. A presenter passes each decoded key through
// SharedKeys::take before it delivers it to the keyboard.
#include <chrono>
#include <functional>
#include <string>

#include "platform/key_event.h"
#include "platform/machine.h"
#include "platform/progress_title.h"

namespace vortanex {

// The shared keys as events: Ctrl+Alt with a letter, which the PC keyboard
// never gives, so the program can never receive them. A terminal sends
// them as Esc with the control byte.
constexpr KeyEvent ctrl_alt_key(char letter) {
  return KeyEvent{static_cast<std::uint8_t>(letter - '@'), Key::none, false, true, true};
}
inline constexpr KeyEvent PACE_FASTER_KEY = ctrl_alt_key('F');     // twice as fast
inline constexpr KeyEvent PACE_SLOWER_KEY = ctrl_alt_key('Z');     // half as fast
inline constexpr KeyEvent PACE_UNLIMITED_KEY = ctrl_alt_key('X');  // as fast as possible, and back
inline constexpr KeyEvent SAVE_SCREEN_KEY = ctrl_alt_key('S');     // the screen into a PNG file

// Whether a key pressed while the last screen is held ends the hold: any
// but a lone Shift, Ctrl or Alt (the start of Alt+Tab, of Alt+Enter).
constexpr bool ends_hold(const KeyEvent& event) {
  return !(event.key == Key::shift || event.key == Key::ctrl || event.key == Key::alt);
}

class SharedKeys {
 public:
  using Clock = std::chrono::steady_clock;
  // How the display saves the screen as it stands (each its own way).
  explicit SharedKeys(std::function<void(const ScreenMemory&)> save_screen) : save_screen_(std::move(save_screen)) {}

  // Acts on a shared key (Shift makes no difference) and says whether the
  // event was one; any other key is for the program, or ends a hold. The
  // pace keys change the machine's pace, and do nothing while the last
  // screen is held (nothing runs any more); the held screen may be saved.
  bool take(const KeyEvent& event, Machine& machine);

  // The hold of the last screen (Presenter::hold): its title says so.
  void begin_hold() {
    holding_ = true;
    title_.hurry();
  }
  void end_hold() { holding_ = false; }

  // The progress title when a new one is due (a few times a second at
  // most), else empty.
  std::string title_due(const Machine& machine, Clock::time_point now) { return title_.due(machine, holding_, now); }

 private:
  std::function<void(const ScreenMemory&)> save_screen_;
  TitlePacer title_;
  bool holding_ = false;
};

}  // namespace vortanex
