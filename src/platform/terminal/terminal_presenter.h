#pragma once
// The terminal presenter: shows the PC screen on the controlling terminal
// (/dev/tty, whatever the standard streams are) and reads keys from it.
#include <memory>
#include <optional>

#include "platform/presenter.h"
#include "platform/symbol_set.h"

namespace vortanex {

// Whether the controlling terminal (/dev/tty) can be opened and is a terminal.
bool controlling_terminal_usable();

struct TerminalOptions {
  // Draw the picture with these symbols, also where the terminal has
  // graphics (--symbols); none: what the terminal is known to show.
  std::optional<SymbolSet> symbols;
};

// Takes the controlling terminal over; null when it cannot be used.
std::unique_ptr<Presenter> make_terminal_presenter(const TerminalOptions& options = {});
// The same on a terminal descriptor that the caller keeps open (a pty in
// tests).
std::unique_ptr<Presenter> make_terminal_presenter_on(int fd, const TerminalOptions& options = {});

// How the PC's keys are typed on a terminal, for --help.
inline constexpr const char* TERMINAL_KEY_HELP =
    "Keys on a terminal (--display terminal):\n"
    "  Ctrl+C                    break; in a reply it first goes to the reply's end\n"
    "  Ctrl+S                    pause (Ctrl+Num Lock); a key but Ctrl+S goes on\n"
    "  Ctrl+P                    printer echo on/off (Ctrl+PrtSc)\n"
    "  Pause, Ctrl+Pause, Ctrl+Num Lock, Ctrl+Print Screen\n"
    "                            as on the PC, where the terminal reports them\n"
    "                            (kitty keyboard protocol)\n"
    "  Ctrl+Alt+S, Ctrl+F12      save the screen as vortanex-DATE-TIME.png (the\n"
    "                            picture as --snapshot writes it); named on stderr\n"
    "                            at the end\n"
    "  Ctrl+S and Ctrl+P never type their control characters into a reply.\n";

}  // namespace vortanex
