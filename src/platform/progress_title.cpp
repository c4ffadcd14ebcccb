/*
 * Builds a display's title from the machine's progress and pace, one part after another.
 */
#include "platform/progress_title.h"

#include <cstdio>

namespace vortanex {
namespace {

std::string pace_text(const RunPace& pace) {
  if (!pace.limited()) return "no speed limit";
  char text[32];
  std::snprintf(text, sizeof text, "%u lines/s", static_cast<unsigned>(pace.lines_per_second));
  return text;
}

}  // namespace

std::string progress_title(const Machine& machine, bool holding) {
  const RunProgress& progress = machine.progress;
  std::string title = "vortanex";
  if (progress.started) {
    char text[96];
    // Years 1.5, run length 10 and pass 3 give " - 1.500 of 10 years, pass 3"; snprintf cuts
    // longer text to fit.
    std::snprintf(text, sizeof text, " - %.3f of %g years, pass %llu", progress.years, progress.run_length,
                  static_cast<unsigned long long>(progress.pass));
    title += text;
  }
  // Holding wins over paused, and neither shows the pace.
  if (holding) return title + " - press a key to close";
  if (progress.paused) return title + " - paused";
  if (progress.started) title += " - " + pace_text(machine.pace);
  return title;
}

}  // namespace vortanex
