#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "platform/machine.h"

namespace vortanex {

// The title a display shows for the run: the program's name; once the
// picture is up, how far the run is and, given, the time it has left (the
// first 20 characters, which a status bar keeps), then the simulated time,
// the run length, the pass and the pace; "paused" while the special keys
// hold the program; and, while the last screen is held, that a key closes
// it. For example "vortanex 42% 0:31 left - 1.250 of 3 years, pass 1250 -
// 60000 lines/s".
std::string progress_title(const Machine& machine, bool holding,
                           std::optional<std::chrono::seconds> time_left = std::nullopt);

// "0:31", "12:05", "1:02:03".
std::string clock_text(std::chrono::seconds time);

// The time the run has left, from how fast its simulated time went since
// the pace last changed (or the run began, or it was paused): none until
// it has gone a few seconds so, or while it is paused.
class TimeLeftEstimate {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds SETTLING{3};

  std::optional<std::chrono::seconds> at(const Machine& machine, Clock::time_point now);

 private:
  bool measuring_ = false;
  Clock::time_point since_{};
  double fraction_since_ = 0;
  std::uint32_t pace_since_ = 0;
};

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
    std::string title = progress_title(machine, holding, time_left_.at(machine, now));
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
  TimeLeftEstimate time_left_;
};

}  // namespace vortanex
