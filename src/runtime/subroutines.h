#pragma once
#include <array>
#include <cstdint>

#include "numeric/message_number.h"
#include "numeric/runtime_error.h"

namespace vortanex {

inline constexpr int SUBROUTINE_DEPTH_LIMIT = 1014;

// The nesting count and one kept return position per pending call, in room
// fixed for the whole run: a call never allocates.
struct SubroutineState {
  std::int16_t nesting = 0;
  std::array<CodePosition, SUBROUTINE_DEPTH_LIMIT> return_positions{};
};

// Enters a subroutine: with SUBROUTINE_DEPTH_LIMIT calls already pending,
// "Out of stack space". `return_position` is the statement after the call;
// `call_position` the call's own.
namespace detail {
// Out of line, and given the position where it is kept: the calls stay
// short and read it only when they fault.
[[noreturn, gnu::cold, gnu::noinline]] inline void out_of_stack_space(
    const CodePosition& call_position) {
  raise_runtime_error(message::OUT_OF_STACK_SPACE, call_position);
}
[[noreturn, gnu::cold, gnu::noinline]] inline void return_without_gosub(
    SubroutineState& s, const CodePosition& return_statement) {
  s.nesting = 0;
  raise_runtime_error(error::RETURN_WITHOUT_GOSUB, return_statement);
}
}  // namespace detail

inline void call_subroutine(SubroutineState& s, const CodePosition& call_position,
                            CodePosition return_position) {
  if (s.nesting >= SUBROUTINE_DEPTH_LIMIT) [[unlikely]] {
    detail::out_of_stack_space(call_position);
  }
  s.return_positions[static_cast<std::size_t>(s.nesting)] = return_position;
  ++s.nesting;
}

// Leaves it: without a pending call, "RETURN without GOSUB". Gives the kept
// return position.
inline CodePosition return_from_subroutine(SubroutineState& s,
                                           const CodePosition& return_statement) {
  --s.nesting;
  if (s.nesting < 0) [[unlikely]] detail::return_without_gosub(s, return_statement);
  return s.return_positions[static_cast<std::size_t>(s.nesting)];
}

// Whether `depth` more calls, each inside the one before, stay within the
// limit: a guard's proof that none of them faults.
inline bool has_room_for_calls(const SubroutineState& s, int depth) {
  return s.nesting >= 0 && s.nesting <= SUBROUTINE_DEPTH_LIMIT - depth;
}

// Whether a call is pending, so that a return finds its position.
inline bool has_pending_call(const SubroutineState& s) {
  return s.nesting > 0 && s.nesting <= SUBROUTINE_DEPTH_LIMIT;
}

}  // namespace vortanex
