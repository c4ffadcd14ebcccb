#pragma once
// A piece of the program run plain, without its per-line and per-operation
// checks, once a guard has shown them redundant; the x87 unit's sticky flags
// tell whether anything may have faulted, and then the checked code runs
// again from the same start. Only on the unit.
#include <cstdint>

#include "numeric/host_machine.h"
#if !VORTANEX_HAS_X87
#error "guarded_run.h needs the x87 unit"
#endif
#include "numeric/x87_unit.h"
#include "runtime/replayed_run.h"

namespace vortanex {

// `plain()` does the work on plain extended values, keeping what it changes
// undoable, and returns false when one of the tests it still makes itself
// finds a fault. If it returns true and no fault flag is up, `commit()` makes
// its work final and returns the number of lines it stands for, whose line
// starts are then accounted (account_lines). Otherwise the flags are cleared
// and `replay()` undoes the plain work and runs the checked code from the
// same start: only that gives a fault its message, its statement and the
// partial state at the fault.
template <typename Plain, typename Commit, typename Replay>
void run_guarded(Runtime& runtime, GuardedRunCounts& counts, Plain&& plain, Commit&& commit, Replay&& replay) {
  // A flag left up by earlier code says nothing about this run.
  if (x87::raised_fault_flags() != 0) [[unlikely]] x87::clear_fault_flags();
  run_with_replay(
      runtime, counts, [&] { return plain() && x87::raised_fault_flags() == 0; }, commit,
      [&] {
        x87::clear_fault_flags();
        replay();
      });
}

}  // namespace vortanex
