#include "app/trace_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vortanex {
namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;
constexpr const char* HEADER = "pass,t,star,x,y,vx,vy,m\n";
// One row at most: a 20-digit pass, a two-digit star, six numbers of at
// most 15 characters each ("-1.17549435e-38"), the commas and the line end.
constexpr std::size_t ROW_SIZE = 20 + 2 + 6 * 15 + 8;

int star_count(const RunParameters& run) {
  if (!(run.n > 0)) return 0;
  return run.n >= static_cast<Real>(MAX_STARS) ? MAX_STARS : static_cast<int>(run.n);
}

}  // namespace

std::string trace_number(Real value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::unique_ptr<TraceWriter> TraceWriter::open(const std::string& path, std::string& error) {
  std::unique_ptr<ReplacementFile> file = ReplacementFile::open(path, error);
  if (!file) return nullptr;
  std::unique_ptr<TraceWriter> writer(new TraceWriter(std::move(file)));
  writer->append(HEADER, std::strlen(HEADER));
  return writer;
}

TraceWriter::TraceWriter(std::unique_ptr<ReplacementFile> file)
    : file_(std::move(file)), buffer_(new char[BUFFER_SIZE]) {}

TraceWriter::~TraceWriter() { finish(); }

bool TraceWriter::flush() {
  if (!error_.empty()) return false;
  if (buffered_ == 0) return true;
  const bool written = file_->write({reinterpret_cast<const std::uint8_t*>(buffer_.get()), buffered_});
  buffered_ = 0;
  if (!written) {
    error_ = file_->error();
    return false;
  }
  return true;
}

bool TraceWriter::append(const char* text, std::size_t length) {
  if (buffered_ + length > BUFFER_SIZE && !flush()) return false;
  std::memcpy(buffer_.get() + buffered_, text, length);
  buffered_ += length;
  return true;
}

void TraceWriter::write_pass(std::uint64_t pass, const RunParameters& run, const StarTable& stars) {
  if (!error_.empty() || finished_) return;
  char rows[MAX_STARS * ROW_SIZE];
  std::size_t length = 0;
  const double t = run.t;
  for (int star = 1; star <= star_count(run); ++star) {
    const auto i = static_cast<std::size_t>(star - 1);
    const int written = std::snprintf(
        rows + length, ROW_SIZE, "%llu,%.9g,%d,%.9g,%.9g,%.9g,%.9g,%.9g\n", static_cast<unsigned long long>(pass), t,
        star, static_cast<double>(stars.x[i]), static_cast<double>(stars.y[i]), static_cast<double>(stars.vx[i]),
        static_cast<double>(stars.vy[i]), static_cast<double>(stars.m[i]));
    length += std::min(static_cast<std::size_t>(written), ROW_SIZE - 1);
  }
  append(rows, length);
}

std::string TraceWriter::finish() {
  if (finished_) return error_;
  finished_ = true;
  if (flush()) error_ = file_->commit();
  file_->abandon();
  return error_;
}

}  // namespace vortanex
