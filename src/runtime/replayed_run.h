#pragma once
// A piece of the program run without its per-line and per-operation checks,
// once a guard has shown them redundant, and run again checked from the
// same start when it finds that something may have faulted.
#include <cstdint>

#include "runtime/guarded_run_counts.h"
#include "runtime/line_accounting.h"
#include "runtime/runtime.h"

namespace vortanex {

// `plain()` does the work, keeping what it changes undoable, and returns
// false when it finds a possible fault. If it returns true, `commit()`
// makes its work final and returns the number of lines it stands for,
// whose line starts are then accounted (account_lines). Otherwise
// `replay()` undoes the plain work and runs the checked code from the same
// start: only that gives a fault its message, its statement and the
// partial state at the fault.
template <typename Plain, typename Commit, typename Replay>
void run_with_replay(Runtime& runtime, GuardedRunCounts& counts, Plain&& plain, Commit&& commit, Replay&& replay) {
  if (!plain()) [[unlikely]] {
    ++counts.replayed;
    replay();
    return;
  }
  ++counts.plain;
  const std::uint32_t lines = commit();
  account_lines(runtime, lines);
}

}  // namespace vortanex
