#pragma once
#include <cstdint>
#include <optional>
#include <utility>

#include "numeric/message_number.h"

namespace vortanex {

// Where in the program's code an operation failed: the number of the
// statement that was running (see sim/program_lines.h). Operations deep in
// the run-time do not know it; the report takes it from the run state.
using CodePosition = std::uint16_t;

// A run-time error on its way from the operation that found it to the one
// place that handles it. Only the reply conversion (the local handler) and
// the process frame catch it.
struct RuntimeError {
  MessageNumber number;
  std::optional<CodePosition> position;
};

// Never returns: the statement that was running does not complete.
[[noreturn]] void raise_runtime_error(MessageNumber number);
[[noreturn]] void raise_runtime_error(MessageNumber number, CodePosition position);

// The local handler: runs `convert`; a run-time error raised inside it is
// caught and handed back instead of ending the run. The reply conversion is
// its only user.
template <typename Convert>
std::optional<RuntimeError> under_local_handler(Convert&& convert) {
  try {
    std::forward<Convert>(convert)();
  } catch (const RuntimeError& error) {
    return error;
  }
  return std::nullopt;
}

}  // namespace vortanex
