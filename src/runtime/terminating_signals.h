#pragma once
// The terminating signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT). While the run
// owns them, their handler only records the signal in
// Machine::pending_signal; the program thread notices it at the next line
// check, key wait or waiting write and ends the run through the whole
// give-back sequence, without the end-of-run prompt. The process frame
// then re-raises the signal with its default disposition, so the parent
// sees the usual "killed by signal" status. The job-control signals are
// taken over with them, and acted on at the same places.
#include "runtime/saved_signal_handlers.h"

namespace vortanex {

struct Runtime;

// Takes the signals over, the job-control ones too (a signal that was
// ignored stays ignored).
void take_over_terminating_signals(Runtime& runtime);
// Puts the previous dispositions back and holds the signals (and SIGTSTP)
// until release_terminating_signals; safe when nothing was taken. A stop
// that was asked for and not yet made is made then.
void give_back_terminating_signals(Runtime& runtime);
// The last step of the end: a signal held meanwhile now takes its course.
void release_terminating_signals(Runtime& runtime);
// Stops the process as SIGTSTP's default action does; returns once it has
// been continued. Our handler stays in place for the next stop.
void stop_process();

// Acts on a stop or continue (see job_control.h); then, if a terminating
// signal has arrived and the run is not already ending: ends the run (exit
// code 128 + the signal number). Otherwise returns.
void act_on_pending_signals(Runtime& runtime);

// After everything is given back: dies of the signal by its default
// disposition. Returns when the signal was ignored at start-up (the run
// ended for it all the same: a display that hung up), or does not end
// the process.
void reraise_terminating_signal(int signal_number);

}  // namespace vortanex
