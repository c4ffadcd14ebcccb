#pragma once
// The run's optional outputs beside the screen and the standard streams:
// the trace (--trace, --trace-every, --trace-limit), the snapshot
// (--snapshot) and the recording (--record, --record-limit).
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/picture_recording.h"
#include "app/process.h"
#include "app/trace_writer.h"

namespace vortanex {

// The run went to its end, but the trace, the snapshot or the recording
// could not be written.
inline constexpr int OUTPUT_FAILED_EXIT_CODE = 1;

class Outputs {
 public:
  explicit Outputs(std::string_view program_name) : program_name_(program_name) {}

  // Before the run: opens each (the snapshot's temporary waits for the
  // picture), so that a target that cannot be written, or one file named
  // for two of them, is refused before anything happens. Returns an empty text,
  // or why the command line is refused.
  std::string open(const CommandLine& line);
  // Hooks them into the process's run; the Outputs must outlive the run.
  void connect(Process& process);
  // After the run: finishes the trace, and writes one line on standard
  // error for the trace's and the recording's early end and for each
  // output that failed.
  // True when one of them could not be written.
  bool report_failures();

 private:
  // "<program>: <output> <path><text>" on standard error.
  void tell(const char* output, const std::string& path, const std::string& text) const;
  void tell_trace_stop();
  // An output's early end is told at once, unless standard error is a
  // terminal that the display may be drawing on: then after the run.
  void tell_stop(const char* output, const std::string& path, std::string notice, std::string& later);

  std::string program_name_;
  std::optional<std::string> snapshot_path_;
  std::unique_ptr<ReplacementFile> snapshot_;
  std::string snapshot_error_;
  std::optional<std::string> trace_path_;
  std::unique_ptr<TraceWriter> trace_;
  std::string trace_notice_;  // the trace's early end, still to be told
  std::optional<std::string> recording_path_;
  std::unique_ptr<PictureRecording> recording_;
  std::string recording_notice_;
  std::string recording_error_;
};

}  // namespace vortanex
