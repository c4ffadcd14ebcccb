#pragma once
// What the run keeps of the signals it takes over (runtime/terminating_signals.h).
#include <array>
#include <atomic>
#include <csignal>

namespace vortanex {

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

}  // namespace vortanex
