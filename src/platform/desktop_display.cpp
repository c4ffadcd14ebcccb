#include "platform/desktop_display.h"

#include <cstdlib>

#include "platform/quoted_name.h"

namespace vortanex {

bool environment_variable_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::string missing_desktop_problem() {
  if (environment_variable_set("DISPLAY") || environment_variable_set("WAYLAND_DISPLAY")) return {};
  return "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

std::string named_desktops() {
  std::string names;
  // The values are the user's: quoted, so that none reaches the terminal
  // as a control sequence.
  if (environment_variable_set("DISPLAY")) names = "the X display " + quoted_name(std::getenv("DISPLAY"));
  if (environment_variable_set("WAYLAND_DISPLAY")) {
    if (!names.empty()) names += " or ";
    names += "the Wayland display " + quoted_name(std::getenv("WAYLAND_DISPLAY"));
  }
  return names;
}

}  // namespace vortanex
