#pragma once
#include <chrono>
#include <string>

#include "platform/machine.h"

namespace vortanex {

// The title a display shows for the run: the program's name; once the
// picture is up, the simulated time, the run length, the pass and the pace;
// "paused" while the special keys hold the program; and, while the last
// screen is held, that a key closes it.
std::string progress_title(const Machine& machine, bool holding);

// Titles change a few times a second at most: a presenter asks whether one
// is due, and sets it only when its text changed.
class TitlePacer {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds INTERVAL{250};

  // The new title when one is due and differs from the one shown, else empty.
  std::string due(const Machine& machine, bool holding, Clock::time_point now) {
    if (now < next_) return {};
    next_ = now + INTERVAL;
    std::string title = progress_title(machine, holding);
    if (title == shown_) return {};
    shown_ = title;
    return title;
  }
  // Shows the next title due at once (a pause, the hold).
  void hurry() { next_ = {}; }
  const std::string& shown() const { return shown_; }

 private:
  Clock::time_point next_{};
  // Nothing shown yet: the first title due ("vortanex" in the dialogue) is
  // sent, since the display's title is still whatever was there before.
  std::string shown_;
};

}  // namespace vortanex
