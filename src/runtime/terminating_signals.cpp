#include "runtime/terminating_signals.h"

#include <pthread.h>

#include <atomic>

#include "runtime/runtime.h"
#include "runtime/termination.h"

namespace vortanex {
namespace {

// A signal handler receives no argument, so the one machine that owns the
// signals is reached through this pointer. It is the only mutable state of
// the kind in the program, set and cleared together with the handlers.
std::atomic<std::atomic<int>*> signal_target{nullptr};
static_assert(std::atomic<std::atomic<int>*>::is_always_lock_free);

extern "C" void record_terminating_signal(int signal_number) {
  std::atomic<int>* target = signal_target.load(std::memory_order_acquire);
  if (target != nullptr) target->store(signal_number, std::memory_order_release);
}

}  // namespace

void take_over_terminating_signals(Runtime& runtime) {
  SavedSignalHandlers& saved = runtime.run.signal_handlers;
  if (saved.taken) return;
  signal_target.store(&runtime.machine.pending_signal, std::memory_order_release);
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
  std::atomic<int>* expected = &runtime.machine.pending_signal;
  signal_target.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
  saved.taken = false;
}

void release_terminating_signals(Runtime& runtime) {
  SavedSignalHandlers& saved = runtime.run.signal_handlers;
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
