#pragma once
#include <cstdint>

namespace vortanex {

// How often a guarded piece of the program (the step, the frame) ran plain,
// and how often it ran again checked because the plain run found a possible
// fault. In a normal run every run is plain: a flag left up would make every
// run count twice.
struct GuardedRunCounts {
  std::uint64_t plain = 0;
  std::uint64_t replayed = 0;
  // Of the plain runs of a certified step: the statements it certified or
  // evaluated exactly, the exact ones, and the runs with at least one.
  std::uint64_t statements = 0;
  std::uint64_t exact_statements = 0;
  std::uint64_t runs_with_exact_statements = 0;
};

}  // namespace vortanex
