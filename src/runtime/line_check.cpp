#include "runtime/line_check.h"

#include <chrono>

#include "runtime/terminating_signals.h"

namespace vortanex {
namespace {

// How long one look for input may block while the program waits for a key.
constexpr std::chrono::milliseconds KEY_WAIT_INTERVAL{20};

}  // namespace

void service_presenter(Runtime& runtime) {
  runtime.machine.presenter->service(runtime.machine);
  act_on_pending_signals(runtime);
}

void service_machine(Runtime& runtime) {
  Machine& machine = runtime.machine;
  // The countdown has run out: all its lines ran.
  machine.lines_before_countdown += machine.countdown_lines;
  machine.lines_until_service = Machine::LINES_PER_SERVICE;
  machine.countdown_lines = Machine::LINES_PER_SERVICE;
  service_presenter(runtime);
  if (machine.pace.limited()) [[unlikely]] {
    machine.lines_until_service = keep_pace(runtime);
    machine.countdown_lines = machine.lines_until_service;
  }
}

std::optional<KeyEvent> poll_key(Runtime& runtime) {
  service_presenter(runtime);
  poll_special_keys(runtime);
  return runtime.machine.keyboard.poll();
}

KeyEvent wait_for_key(Runtime& runtime) {
  Machine& machine = runtime.machine;
  for (;;) {
    if (std::optional<KeyEvent> key = machine.keyboard.poll()) return *key;
    poll_special_keys(runtime);
    act_on_pending_signals(runtime);
    machine.presenter->wait_for_input(machine, KEY_WAIT_INTERVAL);
  }
}

}  // namespace vortanex
