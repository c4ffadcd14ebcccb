/*
 * Matches a decoded key against the shared ones, then saves the screen or calls the chosen RunPace
 * method through a member pointer.
 */
#include "platform/shared_keys.h"

namespace vortanex {
namespace {

bool same_key(KeyEvent event, const KeyEvent& shared) {
  event.shift = false;
  return event == shared;
}

}  // namespace

bool SharedKeys::take(const KeyEvent& event, Machine& machine) {
  if (same_key(event, SAVE_SCREEN_KEY)) {
    save_screen_(machine.screen);
    return true;
  }
  void (RunPace::*change)() = nullptr;
  if (same_key(event, PACE_FASTER_KEY)) change = &RunPace::faster;
  if (same_key(event, PACE_SLOWER_KEY)) change = &RunPace::slower;
  if (same_key(event, PACE_UNLIMITED_KEY)) change = &RunPace::toggle_unlimited;
  if (change == nullptr) return false;
  // A pace key still returns true during the hold, so the caller does not take it for one that
  // ends the hold.
  if (!holding_) {
    (machine.pace.*change)();
    title_.hurry();
  }
  return true;
}

}  // namespace vortanex
