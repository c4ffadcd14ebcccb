#pragma once
// What the run-time's own code needs of the console, which stands a layer
// above it: the teletype path of reports, "*Break*" and the end-of-run
// prompt, and the display taken over at start-up and given back at the
// end. The console provides the one table (console_operations() in console/console_port.h); the
// owner of the run hands it to its Runtime.
#include <string_view>

namespace vortanex {

struct Runtime;

struct ConsolePort {
  // Direct console output: no printer echo, no colour change, no text
  // window; bytes on standard output when that is not the console.
  void (*direct_output)(Runtime& runtime, std::string_view text);
  // A line end the same way; the console's cursor follows it.
  void (*direct_line_end)(Runtime& runtime);
  // Takes over the display as the presenter found it (start-up).
  void (*take_over_display)(Runtime& runtime);
  // Gives the display back as start-up found it (the end).
  void (*give_back_display)(Runtime& runtime);
};

}  // namespace vortanex
