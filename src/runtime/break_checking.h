#pragma once
// Break checking on Linux: the terminal's own Ctrl+C (and Ctrl+\, Ctrl+Z)
// signal generation, ISIG. Like the system's break check it is switched off
// for the run, so that Ctrl+C reaches the program as an ordinary key, and
// put back as it was at the end, and by the crash handlers when the process
// dies of a crash signal. Only the ISIG bit is touched: a presenter may
// have changed the rest of the terminal's settings meanwhile.

namespace vortanex {

struct Runtime;

struct SavedBreakChecking {
  // The terminal whose setting the run takes over; -1: none (standard
  // input is not a terminal, or a test runs the process).
  int terminal_fd = -1;
  bool taken = false;
  bool signals_were_on = false;
};

void take_over_break_checking(Runtime& runtime);
void give_back_break_checking(Runtime& runtime);
// After a stop that the run could not see coming: switches the signal keys
// off again where the run holds them (the shell may have put them on).
void renew_break_checking(Runtime& runtime);

}  // namespace vortanex
