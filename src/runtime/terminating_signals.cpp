#include "runtime/terminating_signals.h"

#include <pthread.h>

#include <atomic>

#include "platform/end_request.h"
#include "runtime/job_control.h"
#include "runtime/runtime.h"
#include "runtime/termination.h"

namespace vortanex {
namespace {

extern "C" void record_terminating_signal(int signal_number) { record_end_request(signal_number); }

// The job-control requests of the run that owns the signals.
std::atomic<std::atomic<unsigned>*> job_control_target{nullptr};  // NOLINT: used by signal handlers

extern "C" void record_job_control_signal(int signal_number) {
  std::atomic<unsigned>* target = job_control_target.load(std::memory_order_acquire);
  if (target != nullptr) target->fetch_or(signal_number == SIGTSTP ? STOP_REQUESTED : CONTINUED);
}

// Installs `handler` for `signal_number` unless it is ignored; remembers
// the disposition found.
bool install(int signal_number, void (*handler)(int), struct sigaction& previous) {
  sigaction(signal_number, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) return false;  // e.g. SIGHUP under nohup
  struct sigaction ours {};
  ours.sa_handler = handler;
  sigemptyset(&ours.sa_mask);
  ours.sa_flags = 0;  // no SA_RESTART: a blocking wait wakes up at once
  return sigaction(signal_number, &ours, nullptr) == 0;
}

}  // namespace

void take_over_terminating_signals(Runtime& runtime) {
  SavedSignalHandlers& saved = runtime.run.signal_handlers;
  if (saved.taken) return;
  watch_end_request(runtime.machine.pending_signal);
  job_control_target.store(&saved.job_control, std::memory_order_release);
  for (std::size_t i = 0; i < TERMINATING_SIGNALS.size(); ++i) {
    saved.installed[i] = install(TERMINATING_SIGNALS[i], record_terminating_signal, saved.previous[i]);
  }
  for (std::size_t i = 0; i < JOB_CONTROL_SIGNALS.size(); ++i) {
    saved.job_control_installed[i] =
        install(JOB_CONTROL_SIGNALS[i], record_job_control_signal, saved.job_control_previous[i]);
  }
  saved.taken = true;
}

void give_back_terminating_signals(Runtime& runtime) {
  SavedSignalHandlers& saved = runtime.run.signal_handlers;
  if (!saved.taken) return;
  sigset_t hold;
  sigemptyset(&hold);
  for (const int signal_number : TERMINATING_SIGNALS) sigaddset(&hold, signal_number);
  sigaddset(&hold, SIGTSTP);
  saved.held = pthread_sigmask(SIG_BLOCK, &hold, &saved.mask_before_hold) == 0;
  for (std::size_t i = 0; i < TERMINATING_SIGNALS.size(); ++i) {
    if (saved.installed[i]) sigaction(TERMINATING_SIGNALS[i], &saved.previous[i], nullptr);
    saved.installed[i] = false;
  }
  for (std::size_t i = 0; i < JOB_CONTROL_SIGNALS.size(); ++i) {
    if (saved.job_control_installed[i]) sigaction(JOB_CONTROL_SIGNALS[i], &saved.job_control_previous[i], nullptr);
    saved.job_control_installed[i] = false;
  }
  std::atomic<unsigned>* expected = &saved.job_control;
  job_control_target.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
  // A stop asked for and not made: made once everything is given back.
  if ((saved.job_control.exchange(0) & STOP_REQUESTED) != 0) raise(SIGTSTP);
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

void stop_process() {
  struct sigaction ours {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t only_stop;
  sigemptyset(&only_stop);
  sigaddset(&only_stop, SIGTSTP);
  sigset_t before;
  pthread_sigmask(SIG_UNBLOCK, &only_stop, &before);
  raise(SIGTSTP);  // stopped here until SIGCONT
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

void act_on_pending_signals(Runtime& runtime) {
  if (runtime.run.signal_handlers.job_control.load(std::memory_order_relaxed) != 0) [[unlikely]] {
    act_on_job_control(runtime);
  }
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
