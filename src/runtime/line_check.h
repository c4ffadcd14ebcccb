#pragma once
#include <optional>

#include "platform/key_event.h"
#include "runtime/process.h"
#include "runtime/special_keys.h"
#include "runtime/subroutines.h"
#include "sim/program_lines.h"

namespace vortanex {

// Hands control to the presenter (keys, redraws) and acts on a terminating
// signal. begin_line calls it every Machine::LINES_PER_SERVICE lines.
void service_machine(Process& process);

// At the start of every program line: records the statement (the failing
// position of anything in the line), lets the presenter take keys and
// redraw now and then, and acts on the special-key requests. When nothing
// is pending this is a store, a countdown and one load. (The break flag is
// never set at a line start: the poll that sets it acts on it at once.)
inline void begin_line(Process& process, Statement statement) {
  process.run.current_statement = position_of(statement);
  if (--process.machine.lines_until_service == 0) [[unlikely]] service_machine(process);
  if (process.special_keys.event_pending.load(std::memory_order_relaxed) != 0) [[unlikely]] {
    poll_special_keys(process);
  }
}

// The program's subroutine calls; the statement now running is the failing
// position of a call beyond the limit or of a return without a call.
inline void call_subroutine(Process& process, CodePosition return_position) {
  call_subroutine(process.subroutines, process.run.current_statement, return_position);
}
inline CodePosition return_from_subroutine(Process& process) {
  return return_from_subroutine(process.subroutines, process.run.current_statement);
}

// The keyboard as the console services read it: the next key if one is
// waiting (after letting the presenter deliver what has arrived).
std::optional<KeyEvent> poll_key(Process& process);
// Waits for the next key, polling the special keys (a break ends the run
// from here) and acting on terminating signals while it waits.
KeyEvent wait_for_key(Process& process);

}  // namespace vortanex
