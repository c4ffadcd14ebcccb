#pragma once
// The terminating signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT). While the run
// owns them, their handler only records the signal in
// Machine::pending_signal; the program thread notices it at the next line
// check or key wait and ends the run through the whole give-back sequence,
// without the end-of-run prompt. The process frame then re-raises the
// signal with its default disposition, so the parent sees the usual
// "killed by signal" status.
#include <array>
#include <csignal>

namespace vortanex {

struct Runtime;

inline constexpr std::array<int, 4> TERMINATING_SIGNALS{SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The dispositions found at start-up, put back at the end.
struct SavedSignalHandlers {
  bool taken = false;
  std::array<struct sigaction, TERMINATING_SIGNALS.size()> previous{};
  std::array<bool, TERMINATING_SIGNALS.size()> installed{};
  // Between giving the handlers back and giving the display back, the
  // signals are held, so that one arriving then cannot kill the process
  // before the terminal or window is restored.
  bool held = false;
  sigset_t mask_before_hold{};
};

// Takes the signals over (a signal that was ignored stays ignored).
void take_over_terminating_signals(Runtime& runtime);
// Puts the previous dispositions back and holds the signals until
// release_terminating_signals; safe when nothing was taken.
void give_back_terminating_signals(Runtime& runtime);
// The last step of the end: a signal held meanwhile now takes its course.
void release_terminating_signals(Runtime& runtime);

// If a terminating signal has arrived and the run is not already ending:
// ends the run (exit code 128 + the signal number). Otherwise returns.
void end_run_on_pending_signal(Runtime& runtime);

// After everything is given back: dies of the signal by its default
// disposition. Returns when the signal was ignored at start-up (the run
// ended for it all the same: a display that hung up), or does not end
// the process.
void reraise_terminating_signal(int signal_number);

}  // namespace vortanex
