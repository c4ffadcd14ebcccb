#pragma once
// Runs something that is expected to end the run (terminate_program throws
// ProcessEnd) and gives the exit code, or nothing when it came back.
#include <optional>
#include <utility>

#include "runtime/startup.h"
#include "runtime/termination.h"
#include "support/test_process.h"

namespace vortanex::testing {

template <typename Action>
std::optional<int> exit_code_of(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const ProcessEnd& end) {
    return end.exit_code;
  }
  return std::nullopt;
}

// The whole process frame on a test process: start-up, the program, the end.
inline int run_process(TestProcess& test) { return runtime_startup(*test); }

}  // namespace vortanex::testing
