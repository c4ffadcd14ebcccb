#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "numeric/runtime_error.h"

namespace vortanex {

// A numbered line of the program: the position of its first statement.
struct LineTableEntry {
  CodePosition position;
  std::uint16_t line;
};

// What the program hands the run-time frame: where it starts, and what a
// report needs to name a failing statement (line, module, address).
struct ProgramRecord {
  // Runs the program's main line; returns at its normal end.
  std::function<void()> entry_point;
  // In its stored order (no particular order).
  std::span<const LineTableEntry> line_table;
  std::string_view module_name;
  // The fixed segment printed in a report's address.
  std::uint16_t code_segment = 0;
};

}  // namespace vortanex
