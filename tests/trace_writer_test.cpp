// The trace read back: header, one row per star and pass, and every Real
// back to its own bits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/trace_writer.h"
#include "support/files.h"

namespace vortanex {
namespace {

using testing::read_file;
using testing::TempDir;

// Writes traces into a temporary folder through TraceWriter and reads the files back as text. A
// test opens a writer, passes it one pass after another and calls finish, which returns an empty
// string on success and must come before the new file is read. Settings change which passes are
// written and when the trace stops, either at a size limit or when the file system runs low;
// take_stop_notice then tells the last pass written, which is compared with the last row of the
// file. The final tests check the text of single numbers against printf.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  return fields;
}

// Comparing bits tells -0 from 0, which == would not. strtof reads straight to a float, so there
// is no second rounding by way of a double.
std::uint32_t bits_of(const std::string& text) { return std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)); }

TEST(TraceWriter, RowsReadBackBitExact) {
  // Values whose shortest decimal forms need all nine digits, the extremes
  // of the range, a subnormal and a negative zero.
  const Real hard[] = {0.1f, 1.0f / 3.0f, 16777215.0f, std::numeric_limits<Real>::max(),
                       std::numeric_limits<Real>::min(), std::numeric_limits<Real>::denorm_min(),
                       -0.0f, -2.71828183f, 39.4784176f, 1e-30f, -7.0f / 9.0f, 12345.6789f, 3.0e38f, 0.5f};
  RunParameters run;
  StarTable stars;
  run.n = 2;
  const TempDir dir("vtx-trace");
  const std::string path = dir.file("rows.csv");
  std::string error;
  auto writer = TraceWriter::open(path, error);
  ASSERT_NE(writer, nullptr) << error;
  std::vector<std::vector<Real>> expected;
  for (std::uint64_t pass = 0; pass < 3; ++pass) {
    run.t = hard[pass];
    for (std::size_t s = 0; s < 2; ++s) {
      // Runs from 0 to 5 over three passes of two stars. The different offsets give the columns of
      // a row different values: in the last row x is hard[5], y hard[6], vx hard[8], vy hard[10]
      // and m hard[12].
      const std::size_t k = pass * 2 + s;
      stars.x[s] = hard[k % 14];
      stars.y[s] = hard[(k + 1) % 14];
      stars.vx[s] = hard[(k + 3) % 14];
      stars.vy[s] = hard[(k + 5) % 14];
      stars.m[s] = hard[(k + 7) % 14];
      // One row in the order of the file's columns. Stars are numbered from 1 there, and the small
      // pass and star numbers are exact as Reals.
      expected.push_back({static_cast<Real>(pass), run.t, static_cast<Real>(s + 1), stars.x[s], stars.y[s],
                          stars.vx[s], stars.vy[s], stars.m[s]});
    }
    writer->write_pass(pass, run, stars);
  }
  ASSERT_EQ(writer->finish(), "");

  std::istringstream in(read_file(path));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "pass,t,star,x,y,vx,vy,m");
  std::size_t row = 0;
  while (std::getline(in, line)) {
    // Stops at a surplus row before expected is read past its end; the check after the loop
    // catches missing rows.
    ASSERT_LT(row, expected.size());
    const std::vector<std::string> fields = split(line);
    ASSERT_EQ(fields.size(), 8u) << line;
    EXPECT_EQ(std::stoull(fields[0]), static_cast<unsigned long long>(expected[row][0]));
    EXPECT_EQ(std::stoi(fields[2]), static_cast<int>(expected[row][2]));
    // The columns that hold Reals. Columns 0 and 2, pass and star, are whole numbers and were
    // compared as such above.
    for (std::size_t f : {1u, 3u, 4u, 5u, 6u, 7u}) {
      EXPECT_EQ(bits_of(fields[f]), std::bit_cast<std::uint32_t>(expected[row][f])) << line << " field " << f;
    }
    ++row;
  }
  EXPECT_EQ(row, expected.size());
}

TEST(TraceWriter, StarCountBoundsTheRows) {
  // Pairs of star count and expected rows. A negative count gives no rows, the same as 0.
  const std::pair<Real, int> cases[] = {{0, 0}, {1, 1}, {15, 15}, {-3, 0}};
  const TempDir dir("vtx-trace");
  for (const auto& [n, rows] : cases) {
    const std::string path = dir.file("count.csv");
    std::string error;
    auto writer = TraceWriter::open(path, error);
    RunParameters run;
    run.n = n;
    writer->write_pass(4, run, StarTable{});
    ASSERT_EQ(writer->finish(), "");
    std::istringstream in(read_file(path));
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    // The header is there even when no star is written.
    EXPECT_EQ(lines, 1 + rows) << "n = " << n;
  }
}

TEST(TraceWriter, AFailedWriteIsReportedAtTheEnd) {
  std::string error;
  // A Linux device that can be opened but refuses every write for lack of space, so the failure
  // comes after open has succeeded.
  auto writer = TraceWriter::open("/dev/full", error);
  ASSERT_NE(writer, nullptr) << error;
  RunParameters run;
  run.n = 15;
  // 30,000 rows, so that output is attempted long before the end. The failure has to be kept until
  // finish returns it.
  for (int pass = 0; pass < 2000; ++pass) writer->write_pass(static_cast<std::uint64_t>(pass), run, StarTable{});
  EXPECT_NE(writer->finish(), "");
  // A folder that does not exist fails already in open, which returns null and puts the reason
  // into error.
  EXPECT_EQ(TraceWriter::open("/nonexistent-folder/t.csv", error), nullptr);
  EXPECT_NE(error, "");
}

// The lines come without their line ends, so a caller that adds up sizes must count one more byte
// for each. A file that cannot be opened gives no lines.
std::vector<std::string> lines_of(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The number before the first comma. It works only on data rows: stoull throws on the header.
std::uint64_t pass_of(const std::string& row) { return std::stoull(row.substr(0, row.find(','))); }

// Passes 0 to `last` of a run of `stars` stars.
void write_passes(TraceWriter& writer, std::uint64_t last, Real stars = 1) {
  RunParameters run;
  run.n = stars;
  // The last pass is included, so a last of 13 makes 14 passes. Each call starts again at pass 0,
  // also on a writer that already holds rows.
  for (std::uint64_t pass = 0; pass <= last; ++pass) {
    run.t = static_cast<Real>(pass);
    writer.write_pass(pass, run, StarTable{});
  }
}

TEST(TraceWriter, ThePreviousFileStaysUntilTheEnd) {
  const TempDir dir("vtx-trace");
  const std::string path = dir.file("previous.csv");
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the writer opens the same path.
  std::ofstream(path) << "previous\n";
  std::string error;
  auto writer = TraceWriter::open(path, error);
  ASSERT_NE(writer, nullptr) << error;
  write_passes(*writer, 5000);
  // Thousands of passes have been handed over and a reader still sees the old file; the new rows
  // take its place only in finish.
  EXPECT_EQ(lines_of(path), std::vector<std::string>{"previous"});
  ASSERT_EQ(writer->finish(), "");
  EXPECT_EQ(lines_of(path).size(), 1u + 5001u);
  std::remove(path.c_str());
}

TEST(TraceWriter, EveryNthPassAndPassZero) {
  const TempDir dir("vtx-trace");
  const std::string path = dir.file("every.csv");
  std::string error;
  TraceSettings settings;
  // Passes 0 to 13 leave 0, 4, 8 and 12. The final pass gets no row of its own when it is not a
  // multiple.
  settings.every = 4;
  auto writer = TraceWriter::open(path, error, settings);
  write_passes(*writer, 13);
  ASSERT_EQ(writer->finish(), "");
  std::vector<std::uint64_t> passes;
  const std::vector<std::string> lines = lines_of(path);
  // Starts at 1 to skip the header.
  for (std::size_t i = 1; i < lines.size(); ++i) passes.push_back(pass_of(lines[i]));
  EXPECT_EQ(passes, (std::vector<std::uint64_t>{0, 4, 8, 12}));
  std::remove(path.c_str());
}

// The trace stops before the pass that would take it beyond the limit,
// says so once, and writes nothing more.
TEST(TraceWriter, TheLimitStopsAtAPassBoundary) {
  const TempDir dir("vtx-trace");
  const std::string path = dir.file("limit.csv");
  std::string error;
  TraceSettings settings;
  settings.limit = 1024;
  auto writer = TraceWriter::open(path, error, settings);
  // Eight short rows, far below the limit, so there must be no notice yet.
  write_passes(*writer, 3, 2);
  EXPECT_EQ(writer->take_stop_notice(), "");
  write_passes(*writer, 100, 2);
  const std::string notice = writer->take_stop_notice();
  EXPECT_EQ(writer->take_stop_notice(), "") << "told once";
  // The writer has stopped, so these calls must add nothing; a row from here would make the last
  // pass differ from the notice.
  write_passes(*writer, 200, 2);
  ASSERT_EQ(writer->finish(), "");
  const std::vector<std::string> lines = lines_of(path);
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  EXPECT_LE(size, 1024u);
  // A pass is two rows of less than 40 bytes, so the size must lie above 944 and at most at 1024.
  EXPECT_GT(size, 1024u - 2 * 40) << "one more pass would not fit";
  // One header and two rows for each pass make an odd number; a pass cut in half would make it
  // even.
  ASSERT_EQ(lines.size() % 2, 1u) << "header and whole passes";
  const std::uint64_t last = pass_of(lines.back());
  EXPECT_EQ(notice, "stopped after pass " + std::to_string(last) + ": the trace limit of 1K (--trace-limit) is reached");
  std::remove(path.c_str());
}

// The space left is looked at as the buffer goes out; below the reserve
// (5 % of the file system, at most 256 MiB) the trace stops.
TEST(TraceWriter, StopsWhenItsFileSystemRunsLow) {
  const TempDir dir("vtx-trace");
  const std::string path = dir.file("space.csv");
  constexpr std::uint64_t MIB = std::uint64_t{1} << 20;
  // The reserve is 5 % of 1000 MiB, so 50 MiB, which is below the cap of 256. 100 MiB is well
  // above it.
  std::uint64_t available = 100 * MIB;
  int asked = 0;
  TraceSettings settings;
  // Holds available by reference, so lowering it later reaches the writer that is already open.
  settings.space = [&](int) {
    ++asked;
    return std::optional<FileSystemSpace>(FileSystemSpace{available, 1000 * MIB});
  };
  std::string error;
  auto writer = TraceWriter::open(path, error, settings);
  write_passes(*writer, 3000, 5);
  // Without this the empty notice below would prove nothing, as the space might never have been
  // looked at.
  EXPECT_GT(asked, 0);
  EXPECT_EQ(writer->take_stop_notice(), "") << "100M left, 50M kept";
  // One MiB under the reserve, so the next look at the space has to stop the trace.
  available = 49 * MIB;
  write_passes(*writer, 6000, 5);
  const std::string notice = writer->take_stop_notice();
  EXPECT_NE(notice.find("less than 50M is left on its file system"), std::string::npos) << notice;
  ASSERT_EQ(writer->finish(), "");
  // Finding the text at position 0 means that the notice begins with it.
  EXPECT_EQ(notice.rfind("stopped after pass " + std::to_string(pass_of(lines_of(path).back())) + ": ", 0), 0u)
      << notice;
  std::remove(path.c_str());
}

// On a small file system the reserve is its exact 5 % (rounded to whole
// MiB it would be nothing): the file, which is all that fills this one,
// stops at the pass boundary before the reserve, never in it.
TEST(TraceWriter, OnASmallFileSystemTheReserveIsExactAndNeverEntered) {
  struct Case {
    std::uint64_t total;
    const char* reserve;
  };
  // 10 MiB / 20 is 524,288 bytes, which is exactly 512K. 10,000,000 / 20 is 500,000, which is no
  // whole number of K and is therefore told in bytes.
  for (const Case& c : {Case{10u << 20, "512K"}, Case{10'000'000, "500000 bytes"}}) {
    SCOPED_TRACE(c.reserve);
    const TempDir dir("vtx-trace");
    const std::string path = dir.file("small.csv");
    TraceSettings settings;
    // Takes the space used from the size of the file being written, so the space shrinks as the
    // trace grows.
    settings.space = [total = c.total](int fd) {
      struct stat status {};
      fstat(fd, &status);
      const auto used = static_cast<std::uint64_t>(status.st_size);
      // The numbers are unsigned: without the comparison a file larger than total would wrap round
      // to an enormous amount of free space.
      return std::optional<FileSystemSpace>(FileSystemSpace{used < total ? total - used : 0, total});
    };
    std::string error;
    auto writer = TraceWriter::open(path, error, settings);
    ASSERT_NE(writer, nullptr) << error;
    // Enough to reach the reserve in both cases: from pass 100,000 on a row has at least 26 bytes,
    // so the last 200,000 passes alone would need 10.4 million.
    write_passes(*writer, 300'000, 2);
    const std::string notice = writer->take_stop_notice();
    ASSERT_EQ(writer->finish(), "");
    const std::uint64_t size = std::filesystem::file_size(path);
    const std::uint64_t reserve = c.total / 20;
    EXPECT_LE(size, c.total - reserve);
    // The rows are short, so a whole pass takes less than 100 bytes; a larger gap would mean that
    // it stopped too early.
    EXPECT_GT(size, c.total - reserve - 100) << "it stopped at the pass that no longer fits";
    const std::vector<std::string> lines = lines_of(path);
    ASSERT_EQ(lines.size() % 2, 1u) << "header and whole passes";
    EXPECT_EQ(notice, "stopped after pass " + std::to_string(pass_of(lines.back())) + ": less than " + c.reserve +
                          " is left on its file system");
  }
}

// Nine digits are enough to tell any two floats apart. Trailing zeros are dropped, and negative
// zero keeps its sign.
TEST(TraceNumber, NineSignificantDigits) {
  EXPECT_EQ(trace_number(0.1f), "0.100000001");
  EXPECT_EQ(trace_number(1.0f), "1");
  EXPECT_EQ(trace_number(-0.0f), "-0");
}

// Every kind of Real, written as printf's "%.9g" writes it, and read back to
// the same bits.
TEST(TraceNumber, AsPrintfWritesItAndReadsBackToTheSameBits) {
  // The edges: both zeros, the smallest subnormal, the largest negative one, the smallest normal,
  // the largest finite value of either sign, then 1, 0.1, 2^24 and 2^24 - 1.
  std::vector<std::uint32_t> patterns = {0u, 0x80000000u, 1u, 0x807FFFFFu, 0x00800000u, 0x7F7FFFFFu, 0xFF7FFFFFu,
                                         0x3F800000u, 0x3DCCCCCDu, 0x4B800000u, 0x4B7FFFFFu};
  // A stride through every pattern, and a thousand Reals either side of
  // each power of ten and of each half-way digit (where the rounding to 9
  // digits turns over), across the range.
  for (std::uint64_t bits = 0; bits < 0x100000000u; bits += 4093) {
    // An exponent of all ones means infinity or NaN, which are left out. The loop counts in 64
    // bits because a 32-bit counter would wrap before reaching its end.
    if ((bits & 0x7F800000u) != 0x7F800000u) patterns.push_back(static_cast<std::uint32_t>(bits));
  }
  for (int power = -45; power <= 38; ++power) {
    for (const double base : {1.0, 9.9999999949999999, 5.0000000050000001}) {
      const auto near = static_cast<Real>(base * std::pow(10.0, power));
      // At the top of the range 5e38 is more than a Real can hold and becomes infinity, so there
      // are no neighbours to try.
      if (!(near > 0) || std::isinf(near)) continue;
      const auto middle = std::bit_cast<std::uint32_t>(near);
      // Neighbouring bit patterns are neighbouring Reals. Near the smallest ones fewer than 1000
      // lie below: 1e-45 has the pattern 1, so the loop starts at 0 instead of wrapping.
      for (std::uint32_t k = middle - std::min(middle, 1000u); k <= middle + 1000u; ++k) {
        if ((k & 0x7F800000u) != 0x7F800000u) patterns.push_back(k);
      }
    }
  }
  for (const std::uint32_t bits : patterns) {
    const Real value = std::bit_cast<Real>(bits);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.9g", static_cast<double>(value));
    const std::string written = trace_number(value);
    ASSERT_EQ(written, expected) << std::hex << bits;
    // Compared as bits, so that a lost sign on zero would fail here.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(std::strtof(written.c_str(), nullptr)), bits) << written;
  }
}

}  // namespace
}  // namespace vortanex
