#pragma once
#include <cstdint>

namespace vortanex {

// How far the run has got, for a display's title: written by the layers
// above as the run goes (never read by the program), read by a presenter.
struct RunProgress {
  bool started = false;  // the dialogue is over and the picture shown
  double years = 0;      // simulated time
  double run_length = 0;
  std::uint64_t pass = 0;
  bool paused = false;   // the special keys hold the program at a line start
};

}  // namespace vortanex
