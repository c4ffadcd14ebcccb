/*
 * Answers from the process environment, read again on each call, whether a desktop is named and
 * how to word that for a message.
 */
#include "platform/desktop_display.h"

#include <cstdlib>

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
  // getenv cannot return null here: the test just before found the variable set, and a std::string
  // cannot be built from null.
  if (environment_variable_set("DISPLAY")) names = std::string("the X display ") + std::getenv("DISPLAY");
  if (environment_variable_set("WAYLAND_DISPLAY")) {
    if (!names.empty()) names += " or ";
    names += std::string("the Wayland display ") + std::getenv("WAYLAND_DISPLAY");
  }
  return names;
}

}  // namespace vortanex
