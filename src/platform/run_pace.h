#pragma once
#include <cstdint>

namespace vortanex {

// How fast the program may run: at most `lines_per_second` program lines a
// second, or as fast as the host allows. The command line sets it, a
// display's pace keys change it during the run, and the line starts keep
// to it (see runtime/pacing.h).
struct RunPace {
  static constexpr std::uint32_t UNLIMITED = 0;
  static constexpr std::uint32_t SLOWEST = 1;
  static constexpr std::uint32_t FASTEST = 1'000'000'000;
  // The pace of the terminal and the window unless the command line names
  // one: about what a PC of the program's time with a maths coprocessor
  // managed (docs/running.md says how the figure was found).
  static constexpr std::uint32_t DISPLAY_DEFAULT = 60'000;

  std::uint32_t lines_per_second = UNLIMITED;
  // The pace that "as fast as possible" goes back to when asked again.
  std::uint32_t before_unlimited = DISPLAY_DEFAULT;

  bool limited() const { return lines_per_second != UNLIMITED; }

  // The pace keys: twice as fast (no limit stays no limit), half as fast
  // (from no limit: the pace it last had), and no limit or back.
  void faster() {
    if (!limited()) return;
    lines_per_second = lines_per_second >= FASTEST / 2 ? FASTEST : lines_per_second * 2;
  }
  void slower() {
    if (!limited()) {
      lines_per_second = before_unlimited;
      return;
    }
    lines_per_second = lines_per_second / 2 < SLOWEST ? SLOWEST : lines_per_second / 2;
  }
  void toggle_unlimited() {
    if (limited()) {
      before_unlimited = lines_per_second;
      lines_per_second = UNLIMITED;
    } else {
      lines_per_second = before_unlimited;
    }
  }
};

}  // namespace vortanex
