#include "app/trace_writer.h"

#include <algorithm>
#include <bit>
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
constexpr std::size_t PASS_SIZE = MAX_STARS * ROW_SIZE;
// The pass and the time with their commas, copied whole into every row.
constexpr std::size_t HEAD_SIZE = 48;
// A pass is formatted in the buffer after what is buffered, so the buffer
// has room for one more beyond its block, and for the characters written
// beyond the pass's end (a whole head from a row's start, at most 16 from
// a number's).
constexpr std::size_t BUFFER_ROOM = BUFFER_SIZE + PASS_SIZE + HEAD_SIZE;
static_assert(20 + 1 + 15 + 1 <= HEAD_SIZE);
// The room the trace leaves free on its file system.
constexpr std::uint64_t MOST_RESERVE = std::uint64_t{256} << 20;
constexpr std::uint64_t RESERVE_PARTS = 20;  // 5 %

int star_count(const RunParameters& run) {
  // Written as a negated test so that NaN gives 0 too. The upper bound is checked before the cast,
  // as converting an out-of-range value to int is undefined; 2.7 gives 2.
  if (!(run.n > 0)) return 0;
  return run.n >= static_cast<Real>(MAX_STARS) ? MAX_STARS : static_cast<int>(run.n);
}

// Exact: rounded to whole MiB, the reserve of a file system under 20 MiB
// would be nothing, and the disk would fill before the trace stopped.
std::uint64_t reserve_of(const FileSystemSpace& space) { return std::min(space.total / RESERVE_PARTS, MOST_RESERVE); }

// A size for the notice: "50M", or "524289 bytes" where no unit fits.
std::string size_words(std::uint64_t bytes) {
  std::string text = byte_size_text(bytes);
  if (text.back() >= '0' && text.back() <= '9') text += " bytes";
  return text;
}

}  // namespace

namespace {

// "1," to "15,", as four bytes, and how many of them count.
struct StarFields {
  char text[MAX_STARS + 1][4];
  constexpr StarFields() : text() {
    for (int star = 1; star <= MAX_STARS; ++star) {
      char* out = text[star];
      if (star >= 10) *out++ = static_cast<char>('0' + star / 10);
      *out++ = static_cast<char>('0' + star % 10);
      *out = ',';
    }
  }
  static constexpr std::size_t length(int star) { return star >= 10 ? 3 : 2; }
};
constexpr StarFields STAR_FIELDS;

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
  // A limit below the header keeps the file empty.
  if (std::strlen(HEADER) > writer->settings_.limit) {
    writer->stop_at_limit();
  } else {
    writer->append(HEADER, std::strlen(HEADER));
  }
  writer->look_at_room();
  return writer;
}

TraceWriter::TraceWriter(std::unique_ptr<ReplacementFile> file, TraceSettings settings)
    : file_(std::move(file)), settings_(std::move(settings)), buffer_(new char[BUFFER_ROOM]) {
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
  look_at_room();
  return true;
}

// Asked again after every block: other files on the same file system take
// room too.
void TraceWriter::look_at_room() {
  if (!settings_.space) return;
  const std::optional<FileSystemSpace> space = settings_.space(file_->fd());
  if (!space) {
    growth_left_.reset();
    return;
  }
  reserve_ = reserve_of(*space);
  growth_left_ = space->available > reserve_ ? space->available - reserve_ : 0;
}

// The text may lie in the buffer itself, past what is buffered.
bool TraceWriter::append(const char* text, std::size_t length) {
  if (buffered_ + length > BUFFER_SIZE && (!flush() || stopped_)) return false;
  char* const place = buffer_.get() + buffered_;
  if (place != text) std::memmove(place, text, length);
  buffered_ += length;
  size_ += length;
  return true;
}

void TraceWriter::stop_at_limit() {
  stop("the trace limit of " + byte_size_text(settings_.limit) + " (--trace-limit) is reached");
}

void TraceWriter::stop(std::string why) {
  // Set before the flush() below, which would otherwise check the space again and could come back
  // into stop().
  stopped_ = true;
  stop_notice_ = (written_pass_ ? "stopped after pass " + std::to_string(*written_pass_)
                                : std::string("stopped before pass 0")) +
                 ": " + why;
  flush();
}

void TraceWriter::write_pass(std::uint64_t pass, const RunParameters& run, const StarTable& stars) {
  if (stopped_ || finished_) return;
  if (pass != 0 && settings_.every != 1 && pass % settings_.every != 0) return;
  // The rows are formatted in the buffer after what is buffered; append()
  // moves them to the front when they start a new block.
  char* const rows = buffer_.get() + buffered_;
  // The pass and the time are the same in every row: formatted once.
  char head[HEAD_SIZE] = {};
  char* head_end = std::to_chars(head, head + sizeof head, pass).ptr;
  *head_end++ = ',';
  head_end = put_real_digits(head_end, run.t);
  *head_end++ = ',';
  const auto head_length = static_cast<std::size_t>(head_end - head);
  char* out = rows;
  const int count = star_count(run);
  for (int star = 1; star <= count; ++star) {
    const auto i = static_cast<std::size_t>(star - 1);
    std::memcpy(out, head, sizeof head);
    out += head_length;
    std::memcpy(out, STAR_FIELDS.text[star], sizeof STAR_FIELDS.text[star]);
    out += StarFields::length(star);
    const Real moving[] = {stars.x[i], stars.y[i], stars.vx[i], stars.vy[i]};
    out = put_real_digits_each(out, moving, ',');
    out = put_mass(out, i, stars.m[i]);
    *out++ = '\n';
  }
  const auto length = static_cast<std::size_t>(out - rows);
  if (size_ + length > settings_.limit) {
    stop_at_limit();
    return;
  }
  // A pass that would reach into the file system's reserve: a look at the
  // room left now, and the stop when it still does not fit.
  if (growth_left_ && length > *growth_left_) {
    if (!flush()) return;
    look_at_room();
    if (growth_left_ && length > *growth_left_) {
      stop("less than " + size_words(reserve_) + " is left on its file system");
      return;
    }
  }
  if (!append(rows, length)) return;
  written_pass_ = pass;
  if (growth_left_) *growth_left_ -= std::min<std::uint64_t>(length, *growth_left_);
}

char* TraceWriter::put_mass(char* out, std::size_t star, Real mass) {
  WrittenMass& written = masses_[star];
  const auto bits = std::bit_cast<std::uint32_t>(mass);
  if (written.length != 0 && written.bits == bits) {
    std::memcpy(out, written.text, sizeof written.text);
    return out + written.length;
  }
  char* const end = put_real_digits(out, mass);
  written.bits = bits;
  written.length = static_cast<std::uint8_t>(end - out);
  std::memcpy(written.text, out, written.length);
  return end;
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
