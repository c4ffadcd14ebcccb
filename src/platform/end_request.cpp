#include "platform/end_request.h"

namespace vortanex {
namespace {

// A signal handler receives no argument, so the one request that the
// signals go to is reached through this pointer.
std::atomic<std::atomic<int>*> watched{nullptr};  // NOLINT: used by signal handlers

}  // namespace

void watch_end_request(std::atomic<int>& request) { watched.store(&request, std::memory_order_release); }

void stop_watching_end_request(std::atomic<int>& request) {
  std::atomic<int>* expected = &request;
  watched.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

void record_end_request(int signal_number) {
  std::atomic<int>* target = watched.load(std::memory_order_acquire);
  if (target != nullptr) target->store(signal_number, std::memory_order_release);
}

int end_requested() {
  const std::atomic<int>* target = watched.load(std::memory_order_acquire);
  return target != nullptr ? target->load(std::memory_order_acquire) : 0;
}

}  // namespace vortanex
