#pragma once
#include <cstdint>
#include <optional>

#include "platform/key_event.h"
#include "runtime/runtime.h"
#include "runtime/keyboard_filter.h"
#include "runtime/subroutines.h"

namespace vortanex {

// Hands control to the presenter (keys, redraws), acts on a terminating
// signal and keeps to the pace. begin_line calls it every
// Machine::LINES_PER_SERVICE lines, or every batch of a limited pace.
void service_machine(Runtime& runtime);
// The presenter's part of it alone (keys, redraws, a terminating signal),
// without the pace: for a wait that runs no program lines, such as the
// next byte of a redirected standard input.
void service_presenter(Runtime& runtime);

// At the start of every program line: records the statement (the failing
// position of anything in the line), lets the presenter take keys and
// redraw now and then, and acts on the special-key requests. When nothing
// is pending this is a store, a countdown and one load. (The break flag is
// never set at a line start: the poll that sets it acts on it at once.)
namespace detail {
// The statement number stored with its value in the instruction (the
// compiler would first move it to a register).
inline void record_statement(CodePosition& current, CodePosition position) {
#if defined(__x86_64__) || defined(__i386__)
  asm("movw %w1, %0" : "=m"(current) : "ri"(position));
#else
  current = position;
#endif
}

// The pending flag, compared in place in memory: one instruction, with no
// register given over to it between two line starts.
inline bool event_pending(const std::uint8_t& flag) {
#if defined(__x86_64__) || defined(__i386__)
  bool pending;
  asm volatile("cmpb $0, %1" : "=@ccne"(pending) : "m"(flag));
  return pending;
#else
  return flag != 0;
#endif
}
}  // namespace detail

inline void begin_line(Runtime& runtime, CodePosition statement) {
  detail::record_statement(runtime.run.current_statement, statement);
  if (--runtime.machine.lines_until_service == 0) [[unlikely]] service_machine(runtime);
  if (detail::event_pending(runtime.special_keys.event_pending)) [[unlikely]] {
    poll_special_keys(runtime);
  }
}

// The program's subroutine calls; the statement now running is the failing
// position of a call beyond the limit or of a return without a call.
inline void call_subroutine(Runtime& runtime, CodePosition return_position) {
  call_subroutine(runtime.subroutines, runtime.run.current_statement, return_position);
}
inline CodePosition return_from_subroutine(Runtime& runtime) {
  return return_from_subroutine(runtime.subroutines, runtime.run.current_statement);
}

// The keyboard as the console services read it: the next key if one is
// waiting (after letting the presenter deliver what has arrived).
std::optional<KeyEvent> poll_key(Runtime& runtime);
// Waits for the next key, polling the special keys (a break ends the run
// from here) and acting on terminating signals while it waits.
KeyEvent wait_for_key(Runtime& runtime);

}  // namespace vortanex
