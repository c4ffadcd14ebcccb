/*
 * Pending calls form a last-in, first-out stack: a call pushes its return position and counts up,
 * a return counts down and pops the newest.
 */
#include "runtime/subroutines.h"

#include "runtime/process.h"

namespace vortanex {

void call_subroutine(Process& process, CodePosition return_position) {
  SubroutineState& s = process.subroutines;
  if (s.return_positions.size() >= static_cast<std::size_t>(SUBROUTINE_DEPTH_LIMIT)) {
    raise_runtime_error(message::OUT_OF_STACK_SPACE, process.run.current_statement);
  }
  s.return_positions.push_back(return_position);
  ++s.nesting;
}

CodePosition return_from_subroutine(Process& process) {
  SubroutineState& s = process.subroutines;
  --s.nesting;
  if (s.nesting < 0 || s.return_positions.empty()) {
    // An unmatched return has already taken the count from 0 to -1, so it is reset before the
    // error leaves.
    s.nesting = 0;
    raise_runtime_error(error::RETURN_WITHOUT_GOSUB, process.run.current_statement);
  }
  const CodePosition back = s.return_positions.back();
  s.return_positions.pop_back();
  return back;
}

}  // namespace vortanex
