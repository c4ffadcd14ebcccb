/*
 * Raises run-time errors by throwing RuntimeError, so a failed check never falls through to the
 * caller's next statement.
 */
#include "numeric/runtime_error.h"

namespace vortanex {

void raise_runtime_error(MessageNumber number) { throw RuntimeError{number, std::nullopt}; }

void raise_runtime_error(MessageNumber number, CodePosition position) {
  throw RuntimeError{number, position};
}

}  // namespace vortanex
