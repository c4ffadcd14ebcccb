#include "app/trace_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "app/byte_size.h"
#include "app/real_digits.h"

namespace vortanex {
namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 16;
constexpr const char* HEADER = "pass,t,star,x,y,vx,vy,m\n";
// One row at most: a 20-digit pass, a two-digit star, six numbers of at
// most 15 characters each ("-1.17549435e-38"), the commas and the line end.
constexpr std::size_t ROW_SIZE = 20 + 2 + 6 * 15 + 8;
// The room the trace leaves free on its file system.
constexpr std::uint64_t MOST_RESERVE = std::uint64_t{256} << 20;
constexpr std::uint64_t RESERVE_PARTS = 20;  // 5 %

int star_count(const RunParameters& run) {
  if (!(run.n > 0)) return 0;
  return run.n >= static_cast<Real>(MAX_STARS) ? MAX_STARS : static_cast<int>(run.n);
}

// Whole MiB, so that the notice names a round size.
std::uint64_t reserve_of(const FileSystemSpace& space) {
  constexpr std::uint64_t MIB = std::uint64_t{1} << 20;
  return std::min(space.total / RESERVE_PARTS, MOST_RESERVE) / MIB * MIB;
}

}  // namespace

namespace {


template <typename Integer>
char* put_integer(char* out, char* end, Integer value) {
  return std::to_chars(out, end, value).ptr;
}

}  // namespace

std::string trace_number(Real value) {
  char text[32];
  return std::string(text, put_real_digits(text, value));
}

std::unique_ptr<TraceWriter> TraceWriter::open(const std::string& path, std::string& error,
                                               TraceSettings settings) {
  std::unique_ptr<ReplacementFile> file = ReplacementFile::open(path, error);
  if (!file) return nullptr;
  std::unique_ptr<TraceWriter> writer(new TraceWriter(std::move(file), std::move(settings)));
  writer->append(HEADER, std::strlen(HEADER));
  return writer;
}

TraceWriter::TraceWriter(std::unique_ptr<ReplacementFile> file, TraceSettings settings)
    : file_(std::move(file)), settings_(std::move(settings)), buffer_(new char[BUFFER_SIZE]) {
  if (settings_.every == 0) settings_.every = 1;
}

bool TraceWriter::flush() {
  if (!error_.empty()) return false;
  if (buffered_ == 0) return true;
  const bool written = file_->write({reinterpret_cast<const std::uint8_t*>(buffer_.get()), buffered_});
  buffered_ = 0;
  if (!written) {
    error_ = file_->error();
    stopped_ = true;
    return false;
  }
  if (!stopped_ && settings_.space) {
    if (const std::optional<FileSystemSpace> space = settings_.space(file_->fd());
        space && space->available < reserve_of(*space)) {
      stop("less than " + byte_size_text(reserve_of(*space)) + " is left on its file system");
    }
  }
  return true;
}

bool TraceWriter::append(const char* text, std::size_t length) {
  if (buffered_ + length > BUFFER_SIZE && (!flush() || stopped_)) return false;
  std::memcpy(buffer_.get() + buffered_, text, length);
  buffered_ += length;
  size_ += length;
  return true;
}

void TraceWriter::stop(std::string why) {
  stopped_ = true;
  stop_notice_ = (written_pass_ ? "stopped after pass " + std::to_string(*written_pass_)
                                : std::string("stopped before pass 0")) +
                 ": " + why;
  flush();
}

void TraceWriter::write_pass(std::uint64_t pass, const RunParameters& run, const StarTable& stars) {
  if (stopped_ || finished_) return;
  if (pass != 0 && pass % settings_.every != 0) return;
  char rows[MAX_STARS * ROW_SIZE];
  std::size_t length = 0;
  // The pass and the time are the same in every row: formatted once.
  char head[48];
  char* head_end = put_integer(head, head + sizeof head, pass);
  *head_end++ = ',';
  head_end = put_real_digits(head_end, run.t);
  *head_end++ = ',';
  const auto head_length = static_cast<std::size_t>(head_end - head);
  for (int star = 1; star <= star_count(run); ++star) {
    const auto i = static_cast<std::size_t>(star - 1);
    char* out = rows + length;
    char* const end = out + ROW_SIZE;
    out = std::copy_n(head, head_length, out);
    out = put_integer(out, end, star);
    for (const Real value : {stars.x[i], stars.y[i], stars.vx[i], stars.vy[i], stars.m[i]}) {
      *out++ = ',';
      out = put_real_digits(out, value);
    }
    *out++ = '\n';
    length = static_cast<std::size_t>(out - rows);
  }
  if (size_ + length > settings_.limit) {
    stop("the trace limit of " + byte_size_text(settings_.limit) + " (--trace-limit) is reached");
    return;
  }
  if (append(rows, length)) written_pass_ = pass;
}

std::string TraceWriter::take_stop_notice() { return std::exchange(stop_notice_, std::string()); }

std::string TraceWriter::finish() {
  if (finished_) return error_;
  finished_ = true;
  if (flush()) error_ = file_->commit();
  file_->abandon();
  return error_;
}

}  // namespace vortanex
