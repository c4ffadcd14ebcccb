#include "app/trace_writer.h"

#include <cerrno>
#include <cstring>

namespace vortanex {
namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;
constexpr const char* HEADER = "pass,t,star,x,y,vx,vy,m\n";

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
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<TraceWriter> writer(new TraceWriter(file));
  if (std::fputs(HEADER, file) < 0) writer->failed_ = true;
  return writer;
}

TraceWriter::TraceWriter(std::FILE* file) : file_(file), buffer_(new char[BUFFER_SIZE]) {
  std::setvbuf(file_, buffer_.get(), _IOFBF, BUFFER_SIZE);
}

TraceWriter::~TraceWriter() { finish(); }

void TraceWriter::write_pass(std::uint64_t pass, const RunParameters& run, const StarTable& stars) {
  if (file_ == nullptr || failed_) return;
  const double t = run.t;
  for (int star = 1; star <= star_count(run); ++star) {
    const auto i = static_cast<std::size_t>(star - 1);
    const int written = std::fprintf(
        file_, "%llu,%.9g,%d,%.9g,%.9g,%.9g,%.9g,%.9g\n", static_cast<unsigned long long>(pass), t, star,
        static_cast<double>(stars.x[i]), static_cast<double>(stars.y[i]), static_cast<double>(stars.vx[i]),
        static_cast<double>(stars.vy[i]), static_cast<double>(stars.m[i]));
    if (written < 0) failed_ = true;
  }
}

std::string TraceWriter::finish() {
  if (file_ == nullptr) return failed_ ? "a write failed" : "";
  const int error_flag = std::ferror(file_);
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (failed_ || error_flag != 0 || closed != 0) {
    failed_ = true;
    return "a write failed";
  }
  return {};
}

}  // namespace vortanex
