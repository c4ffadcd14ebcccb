#pragma once
#include <cstdint>
#include <functional>

namespace vortanex {

// Observers of the run beyond the original program (snapshot, trace,
// progress), set by the app before the run starts. Each is optional; none
// changes what the program does. The program calls the first two, the end
// of the run the last one; they capture whatever they watch.
struct RunHooks {
  // The dialogue is over, before the first step (pass 0).
  std::function<void()> after_dialogue;
  // After the k-th pass of the run loop, once time has advanced.
  std::function<void(std::uint64_t pass)> after_pass;
  // The run is ending in any way, before the display is given back.
  std::function<void()> before_display_given_back;
};

}  // namespace vortanex
