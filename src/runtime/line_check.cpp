#include "runtime/line_check.h"

#include <chrono>

#include "runtime/terminating_signals.h"

namespace vortanex {
namespace {

// How long one look for input may block while the program waits for a key.
constexpr std::chrono::milliseconds KEY_WAIT_INTERVAL{20};

}  // namespace

void service_machine(Process& process) {
  Machine& machine = process.machine;
  machine.lines_until_service = Machine::LINES_PER_SERVICE;
  machine.presenter->service(machine);
  end_run_on_pending_signal(process);
}

std::optional<KeyEvent> poll_key(Process& process) {
  Machine& machine = process.machine;
  machine.presenter->service(machine);
  end_run_on_pending_signal(process);
  poll_special_keys(process);
  return machine.keyboard.poll();
}

KeyEvent wait_for_key(Process& process) {
  Machine& machine = process.machine;
  for (;;) {
    if (std::optional<KeyEvent> key = machine.keyboard.poll()) return *key;
    poll_special_keys(process);
    end_run_on_pending_signal(process);
    machine.presenter->wait_for_input(machine, KEY_WAIT_INTERVAL);
  }
}

}  // namespace vortanex
