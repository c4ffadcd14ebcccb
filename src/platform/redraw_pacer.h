#pragma once
#include <chrono>
#include <cstdint>

namespace vortanex {

// Decides when a presenter redraws: at most once per interval while the
// program computes, at once when it waits for a key, and only when screen
// memory changed since the last redraw.
class RedrawPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RedrawPacer(std::chrono::milliseconds interval) : interval_(interval) {}

  // While the program computes: true when a redraw is due now.
  bool due(std::uint64_t generation, Clock::time_point now = Clock::now()) const {
    return generation != drawn_generation_ && now - last_redraw_ >= interval_;
  }
  // When the program waits for a key: true whenever anything changed.
  bool changed(std::uint64_t generation) const { return generation != drawn_generation_; }
  void drawn(std::uint64_t generation, Clock::time_point now = Clock::now()) {
    drawn_generation_ = generation;
    last_redraw_ = now;
  }
  // Forces the next check to redraw (after a resize, or a blink change).
  void invalidate() { drawn_generation_ = ~std::uint64_t{0}; }
  std::chrono::milliseconds interval() const { return interval_; }

 private:
  std::chrono::milliseconds interval_;
  std::uint64_t drawn_generation_ = ~std::uint64_t{0};
  Clock::time_point last_redraw_{};
};

}  // namespace vortanex
