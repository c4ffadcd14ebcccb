#pragma once
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/screen_memory.h"
#include "platform/standard_streams.h"

namespace vortanex {

// The small virtual PC that the program runs on: its video memory, its
// keyboard, the standard streams, the printer and the environment, and the
// presenter that shows them. One instance for the whole run.
struct Machine {
  ScreenMemory screen;
  Keyboard keyboard;
  StandardStreams streams;
  Printer printer;
  Environment environment;
  std::unique_ptr<Presenter> presenter;
  std::uint64_t bells = 0;  // how often the bell byte reached the display

  static constexpr std::uint32_t LINES_PER_SERVICE = 256;
  std::uint32_t lines_since_service = 0;

  // Called at every program line: hands control to the presenter every
  // LINES_PER_SERVICE lines, so that keys and redraws keep flowing while
  // the program computes.
  void service_if_due() {
    if (++lines_since_service >= LINES_PER_SERVICE) [[unlikely]] {
      lines_since_service = 0;
      if (presenter) presenter->service(*this);
    }
  }
  void wait_for_input(std::chrono::milliseconds timeout) {
    if (presenter) presenter->wait_for_input(*this, timeout);
  }
};

}  // namespace vortanex
