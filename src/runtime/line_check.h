#pragma once
#include <optional>

#include "platform/key_event.h"
#include "runtime/process.h"
#include "runtime/special_keys.h"
#include "sim/program_lines.h"

namespace vortanex {

// Hands control to the presenter (keys, redraws) and acts on a terminating
// signal. begin_line calls it every Machine::LINES_PER_SERVICE lines.
void service_machine(Process& process);

// At the start of every program line: records the statement (the failing
// position of anything in the line), lets the presenter take keys and
// redraw now and then, and acts on the special-key requests. When nothing
// is pending this is a counter, one load and a few tests.
inline void begin_line(Process& process, Statement statement) {
  process.run.current_statement = position_of(statement);
  if (++process.machine.lines_since_service >= Machine::LINES_PER_SERVICE) [[unlikely]] {
    service_machine(process);
  }
  SpecialKeyState& keys = process.special_keys;
  if (keys.event_pending.load(std::memory_order_relaxed) != 0 || keys.break_flag ||
      (keys.armed && !keys.installed)) [[unlikely]] {
    poll_special_keys(process);
  }
}

// The keyboard as the console services read it: the next key if one is
// waiting (after letting the presenter deliver what has arrived).
std::optional<KeyEvent> poll_key(Process& process);
// Waits for the next key, polling the special keys (a break ends the run
// from here) and acting on terminating signals while it waits.
KeyEvent wait_for_key(Process& process);

}  // namespace vortanex
