#pragma once
// The end request of the run that owns the terminating signals: the
// Machine::pending_signal that their handler records a signal in. Waits
// deep down in the machine (a write to a pipe or a terminal that takes no
// more bytes) have no machine at hand; they look here, so that a signal
// ends them and the run can end through its give-back.
#include <atomic>

namespace vortanex {

// While `request` is watched, record_end_request stores into it.
void watch_end_request(std::atomic<int>& request);
// Stops watching `request` (another one watched meanwhile stays).
void stop_watching_end_request(std::atomic<int>& request);

// Async-signal-safe: records the signal in the watched request, if any.
void record_end_request(int signal_number);
// The signal recorded in the watched request; 0 when none (or nothing is
// watched).
int end_requested();

// What the functions above keep: the request watched. A module with a copy
// of this file of its own (the window module) is handed the program's
// (share_end_request), so that one request is watched in the process.
using EndRequestWatch = std::atomic<std::atomic<int>*>;
EndRequestWatch& end_request_watch();
// From now on this copy keeps its watch in `program_watch`.
void share_end_request(EndRequestWatch& program_watch);

}  // namespace vortanex
