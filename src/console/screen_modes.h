#pragma once
// The screen modes: text mode 0 and graphics mode 12, the display as the
// run takes it over at start-up, and as the end gives it back.

namespace vortanex {

struct Runtime;

// Takes over the display as the presenter found it (start-up); records
// what the end gives back. Nothing on the screen changes.
void console_startup(Runtime& runtime);

// Switches the screen mode: "Illegal function call" for a mode outside
// 0..255, without a row of the mode table, or 12 on a display that cannot
// show it. A switch clears the screen.
void set_screen_mode(Runtime& runtime, int mode);

// Gives the display back as start-up found it: the start-up mode and
// geometry (set afresh, clearing the screen, when they differ), key labels
// off, the start-up cursor shape and visibility.
void restore_startup_display(Runtime& runtime);

}  // namespace vortanex
