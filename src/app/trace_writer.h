#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "sim/program_state.h"

namespace vortanex {

// The star table as the run goes, as CSV: header "pass,t,star,x,y,vx,vy,m",
// then one row per star 1..n for every pass written. Each Real is written
// with 9 significant digits, enough to read back to the same bits. Rows go
// through a fixed buffer: memory does not grow with the run's length.
class TraceWriter {
 public:
  // Opens (truncating) the file and writes the header; null and `error`
  // set when it cannot.
  static std::unique_ptr<TraceWriter> open(const std::string& path, std::string& error);
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  void write_pass(std::uint64_t pass, const RunParameters& run, const StarTable& stars);
  // Flushes and closes; returns an empty text, or why a write failed.
  std::string finish();

 private:
  explicit TraceWriter(std::FILE* file);

  std::FILE* file_;
  bool failed_ = false;
  std::unique_ptr<char[]> buffer_;
};

// "%.9g" of a Real.
std::string trace_number(Real value);

}  // namespace vortanex
