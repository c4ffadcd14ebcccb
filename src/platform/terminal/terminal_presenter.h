#pragma once
// The terminal presenter: shows the PC screen on the controlling terminal
// (/dev/tty, whatever the standard streams are) and reads keys from it.
#include <memory>

#include "platform/presenter.h"

namespace vortanex {

// The controlling terminal can be opened and is a terminal.
bool terminal_presenter_available();

// Takes the controlling terminal over; null when it cannot be used.
std::unique_ptr<Presenter> make_terminal_presenter();
// The same on a terminal descriptor that the caller keeps open (a pty in
// tests).
std::unique_ptr<Presenter> make_terminal_presenter_on(int fd);

// How the PC's keys are typed on a terminal, for --help.
inline constexpr const char* TERMINAL_KEY_HELP =
    "Keys on a terminal (--display terminal):\n"
    "  Ctrl+C          break (Ctrl+Break); in a reply it first moves to the reply's end\n"
    "  Ctrl+S          pause (Ctrl+Num Lock); any other key but Ctrl+S resumes\n"
    "  Ctrl+P          printer echo on/off (Ctrl+PrtSc)\n"
    "  Pause, Ctrl+Pause (break), Ctrl+Num Lock and Ctrl+Print Screen work too\n"
    "  where the terminal reports them (kitty keyboard protocol).\n"
    "  F10 ends the star entry. In a reply: Home, End, Ins, Del, Backspace,\n"
    "  Tab, Esc, Left, Right, Ctrl+Left, Ctrl+Right, Ctrl+End; Ctrl+T shows\n"
    "  the key labels.\n";
inline const char* terminal_key_help() { return TERMINAL_KEY_HELP; }
// The name the program's main uses.
inline bool terminal_usable() { return terminal_presenter_available(); }

}  // namespace vortanex
