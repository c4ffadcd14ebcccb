#include "app/outputs.h"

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
    trace_ = TraceWriter::open(*line.trace_path, why);
    if (!trace_) return "cannot write the trace " + *line.trace_path + ": " + why;
    trace_path_ = line.trace_path;
  }
  return {};
}

void Outputs::connect(Process& process) {
  if (trace_) {
    TraceWriter* trace = trace_.get();
    process.hooks.after_dialogue = [trace](Process& p) { trace->write_pass(0, p.program.run, p.program.stars); };
    process.hooks.after_pass = [trace](Process& p, std::uint64_t pass) {
      trace->write_pass(pass, p.program.run, p.program.stars);
    };
  }
  // The snapshot is of the graphics screen as the run leaves it, taken
  // before the display is given back.
  process.hooks.before_display_given_back = [this](Process& p) {
    if (trace_) trace_error_ = trace_->finish();
    if (snapshot_path_ && p.machine.screen.mode == 12) {
      snapshot_error_ = write_snapshot_png(*snapshot_path_, p.machine.screen);
    }
  };
}

void Outputs::report_failures(std::string_view program_name) {
  const std::string name(program_name);
  if (trace_) {
    if (trace_error_.empty()) trace_error_ = trace_->finish();
    if (!trace_error_.empty()) {
      std::fprintf(stderr, "%s: trace %s: %s\n", name.c_str(), trace_path_->c_str(), trace_error_.c_str());
    }
  }
  if (!snapshot_error_.empty()) {
    std::fprintf(stderr, "%s: snapshot %s: %s\n", name.c_str(), snapshot_path_->c_str(), snapshot_error_.c_str());
  }
}

}  // namespace vortanex
