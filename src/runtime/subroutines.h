#pragma once
#include <cstdint>
#include <vector>

#include "runtime/runtime_error.h"

namespace vortanex {

struct Process;

inline constexpr int SUBROUTINE_DEPTH_LIMIT = 1014;

struct SubroutineState {
  std::int16_t nesting = 0;
  std::vector<CodePosition> return_positions;  // one per pending call

  // Room for every call the limit allows: a call never allocates.
  SubroutineState() { return_positions.reserve(SUBROUTINE_DEPTH_LIMIT); }
};

// Enters a subroutine: beyond SUBROUTINE_DEPTH_LIMIT pending calls, "Out of
// stack space". `return_position` is the statement after the call.
void call_subroutine(Process& process, CodePosition return_position);
// Leaves it: without a pending call, "RETURN without GOSUB".
CodePosition return_from_subroutine(Process& process);

}  // namespace vortanex
