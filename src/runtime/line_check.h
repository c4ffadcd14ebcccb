#pragma once
#include "runtime/process.h"
#include "runtime/special_keys.h"
#include "sim/program_lines.h"

namespace vortanex {

// At the start of every program line: records the statement (the failing
// position of anything in the line), lets the presenter take keys and
// redraw now and then, and acts on the special-key requests. When nothing
// is pending this is a counter, one load and two tests.
inline void begin_line(Process& process, Statement statement) {
  process.run.current_statement = position_of(statement);
  process.machine.service_if_due();
  if (process.special_keys.event_pending.load(std::memory_order_relaxed) != 0 ||
      process.special_keys.break_flag || (process.special_keys.armed && !process.special_keys.installed)) [[unlikely]] {
    poll_special_keys(process);
  }
}

}  // namespace vortanex
