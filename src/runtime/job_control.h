#pragma once
// Job control. A stop request (SIGTSTP: kill -TSTP, or Ctrl+Z where the
// terminal still makes signals) is acted on where a terminating signal
// would be: the terminal is given back (the break checking's setting,
// then the display: main screen, autowrap, settings), the process stops,
// and once continued it takes everything over again and redraws it all.
// A continue after a stop the program could not see coming (SIGSTOP)
// takes the terminal over again too: whoever had it meanwhile may have
// changed its settings.

namespace vortanex {

struct Runtime;

// Acts on the stop and continue requests recorded since the last call.
void act_on_job_control(Runtime& runtime);

}  // namespace vortanex
