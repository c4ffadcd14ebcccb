/*
 * Binds the console's output and display functions to the slots of one constant table.
 */
#include "console/console_port.h"

#include "console/screen_modes.h"
#include "console/teletype.h"

namespace vortanex {

const ConsolePort& console_operations() {
  // Static, so the returned reference outlives the call; the lambda selects
  // direct_console_output's string_view overload.
  static constexpr ConsolePort PORT{
      .direct_output = [](Runtime& runtime, std::string_view text) { direct_console_output(runtime, text); },
      .direct_line_end = direct_line_end,
      .take_over_display = console_startup,
      .give_back_display = restore_startup_display,
  };
  return PORT;
}

}  // namespace vortanex
