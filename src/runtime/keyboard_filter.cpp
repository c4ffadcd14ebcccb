#include "runtime/keyboard_filter.h"

#include <chrono>

#include "runtime/message_table.h"
#include "runtime/runtime.h"
#include "runtime/termination.h"
#include "runtime/terminating_signals.h"

namespace vortanex {
namespace {

// How long the paused program sleeps between two looks at the keyboard.
constexpr std::chrono::milliseconds PAUSE_POLL_INTERVAL{20};

void request(std::uint8_t& byte, SpecialKeyState& state) {
  byte = 1;
  state.event_pending = 1;
}

// A key the filter keeps from the keyboard buffer.
bool swallow(SpecialKeyState& state) {
  state.event_pending = 1;
  return false;
}

bool is_lock_or_modifier(Key key) {
  switch (key) {
    case Key::caps_lock: case Key::num_lock: case Key::scroll_lock: case Key::alt: case Key::ctrl:
      return true;
    default:
      return false;
  }
}

enum class Event { none, echo_toggle, pause_toggle, break_key };

// Takes event_pending, then the first request set, echo before pause
// before break. A request taken puts event_pending back, so the next one
// is seen by the next look.
Event take_event(SpecialKeyState& state) {
  if (state.event_pending == 0) return Event::none;
  state.event_pending = 0;
  const auto take = [&state](std::uint8_t& byte) {
    if (byte == 0) return false;
    byte = 0;
    state.event_pending = 1;
    return true;
  };
  if (take(state.echo_request)) return Event::echo_toggle;
  if (take(state.pause_request)) return Event::pause_toggle;
  if (take(state.break_request)) return Event::break_key;
  return Event::none;
}

}  // namespace

// Key events arrive whole, so there are no extended-key prefix codes to
// remember; and with no network installed, Ctrl+Alt+Break is never passed on.
bool keyboard_filter(SpecialKeyState& state, const KeyEvent& event) {
  const bool paused = state.paused;
  if (event.ctrl && event.key == Key::print_screen && state.echo_enabled) {
    request(state.echo_request, state);
    // and on through the rules below, like any other key
  }
  if (event.ctrl && event.key == Key::num_lock && state.pause_enabled) {
    if (!event.alt && !paused) request(state.pause_request, state);
    return swallow(state);
  }
  if (event.ctrl && event.key == Key::scroll_lock && state.break_enabled) {
    // Ctrl+Alt+Break is swallowed and does nothing; while paused the
    // break resumes the run instead of ending it.
    if (!event.alt) request(paused ? state.pause_request : state.break_request, state);
    return swallow(state);
  }
  if (paused) {
    if (event.key == Key::shift) return true;
    if (!is_lock_or_modifier(event.key)) request(state.pause_request, state);
    return swallow(state);
  }
  return true;
}

void poll_special_keys(Runtime& runtime) {
  SpecialKeyState& state = runtime.special_keys;
  if (!state.armed) return;
  if (!state.installed) {
    state.installed = true;
    runtime.machine.keyboard.hook_filter(
        [&state](const KeyEvent& event) { return keyboard_filter(state, event); });
  }
  for (;;) {
    const Event event = take_event(state);
    if (event == Event::echo_toggle) {
      runtime.console.printer_echo = !runtime.console.printer_echo;
      continue;
    }
    if (event == Event::pause_toggle) {
      state.paused = !state.paused;
      runtime.machine.progress.paused = state.paused;  // for the display's title
      continue;
    }
    if (event == Event::break_key) {
      state.break_flag = true;
      state.paused = false;
      runtime.machine.progress.paused = false;
      break;
    }
    if (!state.paused) break;
    // Paused: the program stands still here. The presenter keeps taking
    // keys (through the filter) meanwhile, and a terminating signal still
    // ends the run.
    act_on_pending_signals(runtime);
    runtime.machine.presenter->wait_for_input(runtime.machine, PAUSE_POLL_INTERVAL);
  }
  if (state.break_flag) {
    state.break_flag = false;
    break_run(runtime);
  }
}

void break_run(Runtime& runtime) {
  runtime.machine.keyboard.flush();
  runtime.run.current_message = message::BREAK;
  runtime.console_port.direct_output(runtime, message_text(message::BREAK));
  terminate_program(runtime, 0);
}

}  // namespace vortanex
