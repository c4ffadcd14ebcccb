#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/replacement_file.h"
#include "sim/program_state.h"

namespace vortanex {

// Which passes go into the trace, and how large it may grow.
struct TraceSettings {
  std::uint64_t every = 1;                   // every Nth pass; pass 0 always
  std::uint64_t limit = UINT64_MAX;          // bytes the file may take
  // The room left where the trace is written; the default asks the file
  // system. Nothing when it cannot be told.
  std::function<std::optional<FileSystemSpace>(int fd)> space = file_system_space;
};

// The star table as the run goes, as CSV: header "pass,t,star,x,y,vx,vy,m",
// then one row per star 1..n for every pass written. Each Real is written
// with 9 significant digits, enough to read back to the same bits. Rows go
// through a fixed buffer: memory does not grow with the run's length.
//
// The file appears (or replaces the previous one) only at finish(), whole.
// The trace stops early, at a pass boundary, when the next pass would take
// it beyond the limit, or would leave its file system with less than its
// reserve (5 % of its size, at most 256 MiB); the run goes on. The header
// counts towards the limit: below the header the file stays empty.
class TraceWriter {
 public:
  // Opens the temporary file beside `path` and writes the header; null and
  // `error` set when it cannot.
  static std::unique_ptr<TraceWriter> open(const std::string& path, std::string& error,
                                           TraceSettings settings = {});
  // Dropped without finish() (a command line refused after the open), it
  // leaves the previous file as it was.
  ~TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  void write_pass(std::uint64_t pass, const RunParameters& run, const StarTable& stars);
  // Why the trace has stopped early, once, right after it stopped (then
  // empty again); empty while it goes on.
  std::string take_stop_notice();
  // Writes what is left and puts the file in place; returns an empty text,
  // or why a write failed (then the previous file is untouched).
  std::string finish();
  // Where the rows go.
  const ReplacementFile& file() const { return *file_; }

 private:
  TraceWriter(std::unique_ptr<ReplacementFile> file, TraceSettings settings);
  bool append(const char* text, std::size_t length);
  bool flush();
  void look_at_room();
  void stop(std::string why);
  void stop_at_limit();

  std::unique_ptr<ReplacementFile> file_;
  TraceSettings settings_;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
  std::uint64_t size_ = 0;  // bytes written and buffered
  // How much more the file system takes before its reserve, as of the
  // last block written, less what was buffered since; nothing when its
  // room cannot be told.
  std::optional<std::uint64_t> growth_left_;
  std::uint64_t reserve_ = 0;
  std::optional<std::uint64_t> written_pass_;  // the last pass in the trace
  bool stopped_ = false;
  std::string stop_notice_;
  std::string error_;
  bool finished_ = false;
  // Each star's mass as last written: a run's masses stay as they are, so
  // most rows copy these characters instead of working them out again.
  struct WrittenMass {
    std::uint32_t bits = 0;
    std::uint8_t length = 0;  // 0: none yet
    char text[16] = {};
  };
  WrittenMass masses_[MAX_STARS];
  char* put_mass(char* out, std::size_t star, Real mass);
};

// "%.9g" of a Real.
std::string trace_number(Real value);

}  // namespace vortanex
