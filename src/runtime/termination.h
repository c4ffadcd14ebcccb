#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "runtime/program_record.h"

namespace vortanex {

struct Runtime;

// Thrown by terminate_program once everything is given back: the process
// frame (main, or a test) catches it and ends with the code. Nothing else
// catches it.
struct ProcessEnd {
  int exit_code;
};

// The run-time error report; ends the run.
[[noreturn]] void report_runtime_error(Runtime& runtime, const RuntimeError& error);
// The normal end.
[[noreturn]] void end_program(Runtime& runtime);
// Gives back what the run took over, in the fixed order, and ends.
[[noreturn]] void terminate_program(Runtime& runtime, int exit_code);

// The numbered line that covers a failing statement, if any: among the
// entries at or before it, the one with the greatest position (of equal
// positions, the greatest line).
std::optional<int> find_line_number(CodePosition failing_statement,
                                    std::span<const LineTableEntry> table);

}  // namespace vortanex
