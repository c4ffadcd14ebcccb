/*
 * Switches the terminal's ISIG bit off for the run and puts it back, with the state kept in the
 * runtime's SavedBreakChecking. The taken flag ties the calls together: giving back and renewing
 * do nothing until a take-over has succeeded.
 */
#include "runtime/break_checking.h"

#include <termios.h>

#include "platform/crash_restore.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

// Reads the settings afresh each time, so changes made by others since the last call survive.
bool set_signal_generation(int fd, bool on) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) return false;
  if (on) {
    settings.c_lflag |= ISIG;
  } else {
    settings.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  }
  return tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

void take_over_break_checking(Runtime& runtime) {
  SavedBreakChecking& saved = runtime.run.break_checking;
  if (saved.taken || saved.terminal_fd < 0) return;
  termios settings{};
  if (tcgetattr(saved.terminal_fd, &settings) != 0) return;
  // Noted before the switch-off, which would otherwise make it read as off.
  saved.signals_were_on = (settings.c_lflag & ISIG) != 0;
  saved.taken = set_signal_generation(saved.terminal_fd, false);
  // A crash ends the process before the give-back: its handler puts the
  // setting back then.
  if (saved.taken) arm_signal_keys_restore(saved.terminal_fd, saved.signals_were_on);
}

void give_back_break_checking(Runtime& runtime) {
  SavedBreakChecking& saved = runtime.run.break_checking;
  if (!saved.taken) return;
  disarm_signal_keys_restore();
  set_signal_generation(saved.terminal_fd, saved.signals_were_on);
  // Lets a later take-over, as after a job-control stop, note the terminal's setting anew.
  saved.taken = false;
}

void renew_break_checking(Runtime& runtime) {
  const SavedBreakChecking& saved = runtime.run.break_checking;
  if (saved.taken) set_signal_generation(saved.terminal_fd, false);
}

}  // namespace vortanex
