#pragma once
// What a crash must not leave behind on a terminal. SIGSEGV, SIGBUS,
// SIGFPE, SIGILL and SIGABRT end the process at once, with no chance to
// run the give-back sequence; while something is armed here, their handler
// puts the terminal settings back with async-signal-safe calls only, then
// lets the signal take its default course (the parent sees the usual
// "killed by signal" status and a core dump where one is enabled).
//
// Two things can be armed, undone in this order (the reverse of the order
// a run takes them over):
//  - the signal keys (ISIG) of a terminal, set back as they were found
//    (the run's break checking, on any display);
//  - a terminal display: its restoring bytes, then its whole saved
//    settings (the terminal presenter).
#include <termios.h>

#include <string_view>

namespace vortanex {

// The crash handlers are installed while at least one thing is armed; the
// dispositions found are put back when the last is disarmed.
void arm_signal_keys_restore(int fd, bool signal_keys_on);
void disarm_signal_keys_restore();

// `bytes` beyond the record's room (512) are left out.
void arm_terminal_restore(int fd, const termios& settings, std::string_view bytes);
void disarm_terminal_restore();

}  // namespace vortanex
