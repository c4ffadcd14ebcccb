#include "app/outputs.h"

#include <unistd.h>

#include <cstdio>

#include "platform/snapshot_png.h"

namespace vortanex {

std::string Outputs::open(const CommandLine& line) {
  if (line.snapshot_path) {
    if (const std::string why = unwritable_reason(*line.snapshot_path); !why.empty()) {
      return "cannot write the snapshot " + *line.snapshot_path + ": " + why;
    }
    snapshot_path_ = line.snapshot_path;
  }
  if (line.trace_path) {
    std::string why;
    TraceSettings settings;
    settings.every = line.trace_every;
    settings.limit = line.trace_limit;
    trace_ = TraceWriter::open(*line.trace_path, why, std::move(settings));
    if (!trace_) return "cannot write the trace " + *line.trace_path + ": " + why;
    trace_path_ = line.trace_path;
  }
  return {};
}

void Outputs::tell(const char* output, const std::string& path, const std::string& text) const {
  std::fprintf(stderr, "%s: %s %s%s\n", program_name_.c_str(), output, path.c_str(), text.c_str());
}

// The trace's early end is told at once, unless standard error is a
// terminal that the display may be drawing on: then after the run.
void Outputs::tell_trace_stop() {
  std::string notice = trace_->take_stop_notice();
  if (notice.empty()) return;
  if (isatty(STDERR_FILENO)) {
    trace_notice_ = std::move(notice);
  } else {
    tell("trace", *trace_path_, ": " + notice);
  }
}

void Outputs::connect(Process& process) {
  if (trace_) {
    process.hooks.after_dialogue = [this, &p = process] {
      trace_->write_pass(0, p.program.run, p.program.stars);
      tell_trace_stop();
    };
    process.hooks.after_pass = [this, &p = process](std::uint64_t pass) {
      trace_->write_pass(pass, p.program.run, p.program.stars);
      tell_trace_stop();
    };
  }
  // The snapshot is of the graphics screen as the run leaves it, taken
  // before the display is given back.
  process.hooks.before_display_given_back = [this, &p = process] {
    if (trace_) trace_->finish();
    if (snapshot_path_ && p.machine.screen.is_graphics()) {
      snapshot_error_ = write_snapshot_png(*snapshot_path_, p.machine.screen);
    }
  };
}

bool Outputs::report_failures() {
  bool failed = false;
  if (trace_) {
    // Already done when the run ended through the give-back.
    const std::string error = trace_->finish();
    tell_trace_stop();
    if (!trace_notice_.empty()) tell("trace", *trace_path_, ": " + trace_notice_);
    if (!error.empty()) {
      tell("trace", *trace_path_, " not written: " + error);
      failed = true;
    }
  }
  if (!snapshot_error_.empty()) {
    tell("snapshot", *snapshot_path_, " not written: " + snapshot_error_);
    failed = true;
  }
  return failed;
}

}  // namespace vortanex
