/*
 * Opens the output files the command line names, hangs their writers on the process's hooks and
 * tells what was lost. main calls open, then connect, and report_failures once the run is over. In
 * between, the hooks feed the trace and the recording and write the snapshot, leaving error texts
 * and held-back notices in members that report_failures prints. An output not asked for keeps a
 * null writer, and its steps are skipped.
 */
#include "app/outputs.h"

#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "platform/quoted_name.h"
#include "platform/snapshot_png.h"

namespace vortanex {

std::string Outputs::open(const CommandLine& line) {
  if (line.snapshot_path) {
    std::string why;
    snapshot_ = ReplacementFile::open(*line.snapshot_path, why);
    if (!snapshot_) return "cannot write the snapshot " + quoted_name(*line.snapshot_path) + ": " + why;
    // The path is kept only once the file is open; later messages dereference it without a test of
    // their own.
    snapshot_path_ = line.snapshot_path;
  }
  if (line.trace_path) {
    std::string why;
    TraceSettings settings;
    settings.every = line.trace_every;
    settings.limit = line.trace_limit;
    trace_ = TraceWriter::open(*line.trace_path, why, std::move(settings));
    if (!trace_) return "cannot write the trace " + quoted_name(*line.trace_path) + ": " + why;
    trace_path_ = line.trace_path;
  }
  if (line.record_path) {
    std::string why;
    recording_ = PictureRecording::open(*line.record_path, line.record_limit, why);
    if (!recording_) return "cannot write the recording " + quoted_name(*line.record_path) + ": " + why;
    recording_path_ = line.record_path;
  }
  // The later commit would replace the earlier one's file.
  struct Named {
    const char* output;
    const std::optional<std::string>& path;
    const ReplacementFile* file;
  };
  const Named named[] = {{"the trace", trace_path_, trace_ ? &trace_->file() : nullptr},
                         {"the snapshot", snapshot_path_, snapshot_.get()},
                         {"the recording", recording_path_, recording_ ? &recording_->file() : nullptr}};
  // Three entries give the pairs 0-1, 0-2 and 1-2. An output not asked for has a null file, so its
  // empty path is not dereferenced.
  for (std::size_t i = 0; i < std::size(named); ++i) {
    for (std::size_t j = i + 1; j < std::size(named); ++j) {
      if (named[i].file && named[j].file && named[i].file->same_target(*named[j].file)) {
        return std::string(named[i].output) + " " + quoted_name(*named[i].path) + " and " + named[j].output + " " +
               quoted_name(*named[j].path) + " are the same file";
      }
    }
  }
  return {};
}

void Outputs::tell(const char* output, const std::string& path, const std::string& text) const {
  std::fprintf(stderr, "%s: %s %s%s\n", program_name_.c_str(), output, quoted_name(path).c_str(), text.c_str());
}

void Outputs::tell_stop(const char* output, const std::string& path, std::string notice, std::string& later) {
  // Returning here leaves `later` alone, so a notice held back on one pass is not wiped by the
  // empty ones that follow.
  if (notice.empty()) return;
  if (isatty(STDERR_FILENO)) {
    later = std::move(notice);
  } else {
    tell(output, path, ": " + notice);
  }
}

void Outputs::tell_trace_stop() { tell_stop("trace", *trace_path_, trace_->take_stop_notice(), trace_notice_); }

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
  if (recording_) {
    // The trace's hook is moved into `then` before the assignment replaces it, so the trace still
    // writes first. Without a trace `then` is empty, and calling an empty std::function throws,
    // hence the test.
    process.hooks.after_dialogue = [this, &p = process, then = std::move(process.hooks.after_dialogue)] {
      if (then) then();
      recording_->start(p.machine);
    };
    process.hooks.after_pass = [this, &p = process, then = std::move(process.hooks.after_pass)](std::uint64_t pass) {
      if (then) then(pass);
      recording_->after_pass(p.machine);
      tell_stop("recording", *recording_path_, recording_->take_stop_notice(), recording_notice_);
    };
  }
  // The snapshot is of the graphics screen as the run leaves it, taken
  // before the display is given back.
  process.hooks.before_display_given_back = [this, &p = process] {
    if (trace_) trace_->finish();
    if (snapshot_ && p.machine.screen.is_graphics()) {
      snapshot_error_ = write_snapshot_png(*snapshot_, p.machine.screen);
    }
    // Never shown: the previous file stays.
    snapshot_.reset();
    // Its last frame is the same final screen as the snapshot's.
    if (recording_) {
      // end must come before finish: it marks the picture as shown, and finish abandons the file
      // without that mark.
      recording_->end(p.machine);
      recording_error_ = recording_->finish();
    }
  };
}

bool Outputs::report_failures() {
  // Only a file that was not written counts; an early stop is told but leaves this false.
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
  if (recording_) {
    // end adds its frames after the last pass's hook has run, so a limit reached there is first
    // noticed here.
    tell_stop("recording", *recording_path_, recording_->take_stop_notice(), recording_notice_);
    if (!recording_notice_.empty()) tell("recording", *recording_path_, ": " + recording_notice_);
    if (!recording_error_.empty()) {
      tell("recording", *recording_path_, " not written: " + recording_error_);
      failed = true;
    }
  }
  // The hook has already reset snapshot_, so the error text alone says whether the write failed.
  if (!snapshot_error_.empty()) {
    tell("snapshot", *snapshot_path_, " not written: " + snapshot_error_);
    failed = true;
  }
  return failed;
}

}  // namespace vortanex
