#pragma once
// The terminating signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT). While the run
// owns them, their handler only records the signal in
// Machine::pending_signal; the program thread notices it at the next line
// check, key wait or waiting write and ends the run through the whole
// give-back sequence, without the end-of-run prompt. The process frame
// then re-raises the signal with its default disposition, so the parent
// sees the usual "killed by signal" status. The job-control signals are
// taken over with them, and acted on at the same places.
#include <array>
#include <atomic>
#include <csignal>

namespace vortanex {

struct Runtime;

inline constexpr std::array<int, 4> TERMINATING_SIGNALS{SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// Job control: a stop (kill -TSTP; the terminal's Ctrl+Z is a key while the
// run owns it) and the continue after any stop. Their handler records the
// request in SavedSignalHandlers::job_control; see runtime/job_control.h.
inline constexpr std::array<int, 2> JOB_CONTROL_SIGNALS{SIGTSTP, SIGCONT};
inline constexpr unsigned STOP_REQUESTED = 1;
inline constexpr unsigned CONTINUED = 2;

// The dispositions found at start-up, put back at the end.
struct SavedSignalHandlers {
  bool taken = false;
  std::array<struct sigaction, TERMINATING_SIGNALS.size()> previous{};
  std::array<bool, TERMINATING_SIGNALS.size()> installed{};
  std::array<struct sigaction, JOB_CONTROL_SIGNALS.size()> job_control_previous{};
  std::array<bool, JOB_CONTROL_SIGNALS.size()> job_control_installed{};
  // STOP_REQUESTED and CONTINUED as they arrive.
  std::atomic<unsigned> job_control{0};
  // Between giving the handlers back and giving the display back, the
  // signals are held, so that one arriving then cannot kill the process
  // before the terminal or window is restored.
  bool held = false;
  sigset_t mask_before_hold{};
};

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
