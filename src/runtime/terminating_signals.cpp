#include "runtime/terminating_signals.h"

#include <pthread.h>

#include <atomic>

#include "platform/end_request.h"
#include "runtime/runtime.h"
#include "runtime/termination.h"

namespace vortanex {
namespace {

extern "C" void record_terminating_signal(int signal_number) { record_end_request(signal_number); }

}  // namespace

void take_over_terminating_signals(Runtime& runtime) {
  SavedSignalHandlers& saved = runtime.run.signal_handlers;
  if (saved.taken) return;
  watch_end_request(runtime.machine.pending_signal);
  for (std::size_t i = 0; i < TERMINATING_SIGNALS.size(); ++i) {
    struct sigaction previous {};
    sigaction(TERMINATING_SIGNALS[i], nullptr, &previous);
    saved.previous[i] = previous;
    saved.installed[i] = false;
    if (previous.sa_handler == SIG_IGN) continue;  // e.g. SIGHUP under nohup
    struct sigaction ours {};
    ours.sa_handler = record_terminating_signal;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = 0;  // no SA_RESTART: a blocking wait wakes up at once
    saved.installed[i] = sigaction(TERMINATING_SIGNALS[i], &ours, nullptr) == 0;
  }
  saved.taken = true;
}

void give_back_terminating_signals(Runtime& runtime) {
  SavedSignalHandlers& saved = runtime.run.signal_handlers;
  if (!saved.taken) return;
  sigset_t hold;
  sigemptyset(&hold);
  for (const int signal_number : TERMINATING_SIGNALS) sigaddset(&hold, signal_number);
  saved.held = pthread_sigmask(SIG_BLOCK, &hold, &saved.mask_before_hold) == 0;
  for (std::size_t i = 0; i < TERMINATING_SIGNALS.size(); ++i) {
    if (saved.installed[i]) sigaction(TERMINATING_SIGNALS[i], &saved.previous[i], nullptr);
    saved.installed[i] = false;
  }
  saved.taken = false;
}

void release_terminating_signals(Runtime& runtime) {
  SavedSignalHandlers& saved = runtime.run.signal_handlers;
  // Until now the display's give-back could still see the request (and
  // wait no longer than its patience for a terminal that takes no bytes).
  stop_watching_end_request(runtime.machine.pending_signal);
  if (!saved.held) return;
  saved.held = false;
  pthread_sigmask(SIG_SETMASK, &saved.mask_before_hold, nullptr);
}

void end_run_on_pending_signal(Runtime& runtime) {
  const int signal_number = runtime.machine.pending_signal.load(std::memory_order_acquire);
  if (signal_number == 0 || runtime.run.ending) [[likely]] {
    return;
  }
  terminate_program(runtime, 128 + signal_number);
}

void reraise_terminating_signal(int signal_number) {
  // Ignored where the process started (SIGHUP under nohup, a hang-up of
  // the display that ended the run all the same): the exit status says it.
  struct sigaction found {};
  if (sigaction(signal_number, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) return;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
}

}  // namespace vortanex
