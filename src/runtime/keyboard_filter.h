#pragma once
#include "platform/key_event.h"
#include "runtime/break_pause_echo_keys.h"

namespace vortanex {

struct Runtime;

// The filter: returns true when the key is passed on to the keyboard buffer.
bool keyboard_filter(SpecialKeyState& state, const KeyEvent& event);

// Acts on the requests: echo toggle, pause (standing still until it ends),
// break. Hooks the filter in on the first call.
void poll_special_keys(Runtime& runtime);

// The break: empties the keyboard, writes "*Break*", ends the run.
[[noreturn]] void break_run(Runtime& runtime);

}  // namespace vortanex
