#pragma once
// The run's optional outputs beside the screen and the standard streams:
// the trace (--trace) and the snapshot (--snapshot).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/process.h"
#include "app/trace_writer.h"

namespace vortanex {

class Outputs {
 public:
  // Before the run: opens the trace and checks that the snapshot can be
  // written. Returns an empty text, or why the command line is refused.
  std::string open(const CommandLine& line);
  // Hooks both into the process's run; the Outputs must outlive the run.
  void connect(Process& process);
  // After the run: finishes the trace, and writes one line on standard
  // error for each output that failed.
  void report_failures(std::string_view program_name);

 private:
  std::optional<std::string> snapshot_path_;
  std::string snapshot_error_;
  std::optional<std::string> trace_path_;
  std::unique_ptr<TraceWriter> trace_;
  std::string trace_error_;
};

}  // namespace vortanex
