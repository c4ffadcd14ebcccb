#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/presenter.h"

namespace vortanex {

struct WindowOptions {
  const char* title = "vortanex";
  // Whole-number scale of the 640 x 480 picture; 0: the largest that fits.
  int scale = 0;
  bool full_screen = false;
  // The clock behind redraw pacing and blinking; tests give their own.
  std::function<std::chrono::steady_clock::time_point()> clock;
};

// The whole PC screen in a desktop window (SDL2). When no window can be
// opened: one line naming the reason on stderr, and null.
std::unique_ptr<Presenter> make_window_presenter(const WindowOptions& options = {});

// Whether a window could be shown here: $DISPLAY or $WAYLAND_DISPLAY is set
// and SDL's video starts.
bool graphical_display_available();
inline bool window_display_available() { return graphical_display_available(); }
// Why no window can be shown here, naming the display tried (one line), or
// empty when one can.
std::string graphical_display_problem();

// The window's keys, for --help.
inline constexpr const char WINDOW_KEY_HELP[] =
    "Keys in the window:\n"
    "  Ctrl+Pause (Ctrl+Break)   break the run                or Ctrl+Alt+B\n"
    "  Ctrl+Num Lock             pause; a key goes on         or Ctrl+Alt+P\n"
    "  Ctrl+Print Screen         printer echo on/off          or Ctrl+Alt+E\n"
    "  Ctrl+C                    break, while a reply is typed\n"
    "  Alt+Enter                 full screen on/off\n"
    "  Ctrl+Alt+S                save the screen as vortanex-DATE-TIME.png\n"
    "  Closing the window ends the run as the break does.\n";
inline const char* window_key_help() { return WINDOW_KEY_HELP; }

}  // namespace vortanex
