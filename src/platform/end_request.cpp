#include "platform/end_request.h"

namespace vortanex {
namespace {

// A signal handler receives no argument, so the one request that the
// signals go to is reached through this pointer.
EndRequestWatch own_watch{nullptr};  // NOLINT: used by signal handlers
// This copy's watch, or the program's once shared with a module's copy.
std::atomic<EndRequestWatch*> watch{&own_watch};  // NOLINT: used by signal handlers
static_assert(EndRequestWatch::is_always_lock_free && std::atomic<EndRequestWatch*>::is_always_lock_free);

EndRequestWatch& watched() { return *watch.load(std::memory_order_acquire); }

}  // namespace

void watch_end_request(std::atomic<int>& request) { watched().store(&request, std::memory_order_release); }

void stop_watching_end_request(std::atomic<int>& request) {
  std::atomic<int>* expected = &request;
  watched().compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void record_end_request(int signal_number) {
  std::atomic<int>* target = watched().load(std::memory_order_acquire);
  if (target != nullptr) target->store(signal_number, std::memory_order_release);
}

int end_requested() {
  const std::atomic<int>* target = watched().load(std::memory_order_acquire);
  return target != nullptr ? target->load(std::memory_order_acquire) : 0;
}

EndRequestWatch& end_request_watch() { return watched(); }

void share_end_request(EndRequestWatch& program_watch) { watch.store(&program_watch, std::memory_order_release); }

}  // namespace vortanex
