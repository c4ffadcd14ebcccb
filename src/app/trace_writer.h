#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/replacement_file.h"
#include "sim/program_state.h"

namespace vortanex {

// The star table as the run goes, as CSV: header "pass,t,star,x,y,vx,vy,m",
// then one row per star 1..n for every pass written. Each Real is written
// with 9 significant digits, enough to read back to the same bits. Rows go
// through a fixed buffer: memory does not grow with the run's length.
//
// The file appears (or replaces the previous one) only at finish(), whole.
class TraceWriter {
 public:
  // Opens the temporary file beside `path` and writes the header; null and
  // `error` set when it cannot.
  static std::unique_ptr<TraceWriter> open(const std::string& path, std::string& error);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  void write_pass(std::uint64_t pass, const RunParameters& run, const StarTable& stars);
  // Writes what is left and puts the file in place; returns an empty text,
  // or why a write failed (then the previous file is untouched).
  std::string finish();

 private:
  explicit TraceWriter(std::unique_ptr<ReplacementFile> file);
  bool append(const char* text, std::size_t length);
  bool flush();

  std::unique_ptr<ReplacementFile> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t buffered_ = 0;
  std::string error_;
  bool finished_ = false;
};

// "%.9g" of a Real.
std::string trace_number(Real value);

}  // namespace vortanex
