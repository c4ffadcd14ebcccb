#pragma once
// The desktop the environment names for a window: $DISPLAY (X11) or
// $WAYLAND_DISPLAY. Needs no window library, so the program asks before it
// loads the window module, and a run without a desktop never loads SDL.
#include <string>

namespace vortanex {

// Set and not empty.
bool environment_variable_set(const char* name);

// Why no window can be opened, when the environment names no desktop;
// empty when it names one (which may still not answer).
std::string missing_desktop_problem();

// The desktops the environment names, e.g. "the X display :0", or
// "the X display :0 or the Wayland display wayland-0".
std::string named_desktops();

}  // namespace vortanex
