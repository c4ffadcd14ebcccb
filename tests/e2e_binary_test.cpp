// The built program run as a user runs it from a script: replies on
// standard input from a file, standard output to a file, no terminal.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>

#include <png.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "console/screen_modes.h"
#include "runtime/startup.h"
#include "sim/program_lines.h"
#include "support/png_image.h"
#include "support/binary_run.h"
#include "support/files.h"
#include "support/whole_run.h"

namespace vortanex::testing {
namespace {

std::string data_file(const std::string& name) { return read_file(std::string(VORTANEX_TEST_DATA) + "/" + name); }


// The size test comes first because the sizes are unsigned: for a text of 3 bytes and a tail of 5
// the subtraction would wrap round, and compare would throw for a start past the end. A short text
// simply gives false.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A short run: a star and a massless companion, two steps, one refused reply.
const std::string SHORT_RUN = "0.5\r\n0.75\r\n0,0\r\n5\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n0\r\nQUIT,0\r\n";

// The replies give dt 0.5 and length 0.75, so time goes 0.5, 1.0 and the run stops after the
// second step. The lone 5 answers the first velocity prompt and is refused; the 0,0 after it
// answers the repeated prompt.
TEST(E2eBinary, ShortRunWritesTheExpectedTranscript) {
  const BinaryRun run = run_binary({}, SHORT_RUN);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.stdout_bytes, data_file("e2e/short_run.transcript"));
  EXPECT_EQ(run.stderr_bytes, "");
}

// Only dt is supplied, so the input runs out at the run length statement, and the report has to
// name that one. A reported error still exits with 0.
TEST(E2eBinary, InputEndingDuringTheDialogueIsReported) {
  const BinaryRun run = run_binary({}, "0.5\r\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(ends_with(run.stdout_bytes, report_line("Input past end of file in ", Statement::input_run_length)))
      << run.stdout_bytes;
  EXPECT_EQ(run.stdout_bytes.find("Hit any key"), std::string::npos);
}

// QUIT,0 is a complete reply in itself, but without its line end it does not end the entry: the
// coordinates statement reports the end of input instead.
TEST(E2eBinary, ReplyWithoutItsLineEndAtTheEndOfInputIsReported) {
  const BinaryRun run = run_binary({}, "0.5\r\n1\r\nQUIT,0");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(ends_with(run.stdout_bytes, report_line("Input past end of file in ", Statement::input_coordinates)))
      << run.stdout_bytes;
}

TEST(E2eBinary, FaultInTheRunIsReportedWithItsLine) {
  const BinaryRun run = run_binary({}, data_file("golden/close_encounter_overflow.keys"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(ends_with(run.stdout_bytes, report_line("Overflow in line 510 of ", Statement::acceleration_accel)))
      << run.stdout_bytes;
}

struct ExitCase {
  const char* name;
  std::vector<std::string> args;
  std::string stdin_bytes;
  // 0 covers a normal end and also an error reported by the running program; 2 is expected for a
  // bad option or a snapshot that cannot be written.
  int exit_code;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class E2eExitCode : public ::testing::TestWithParam<ExitCase> {};

TEST_P(E2eExitCode, IsAsExpected) {
  const ExitCase& c = GetParam();
  EXPECT_EQ(run_binary(c.args, c.stdin_bytes).exit_code, c.exit_code);
}

// 1E39 lies beyond the range of a 32-bit float, which ends near 3.4E38. The names become part of
// the test names, so they keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, E2eExitCode,
    ::testing::Values(ExitCase{"normal_end", {}, SHORT_RUN, 0},
                      ExitCase{"fault_report", {}, "0.5\r\n1\r\n1E39,0\r\n", 0},
                      ExitCase{"input_past_end", {}, "", 0},
                      ExitCase{"headless_named", {"--display", "headless"}, SHORT_RUN, 0},
                      ExitCase{"unknown_option", {"--no-such-option"}, SHORT_RUN, 2},
                      ExitCase{"unwritable_snapshot", {"--snapshot", "/nonexistent/dir/picture.png"}, SHORT_RUN, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The in-process model's star table at pass 0 and after every pass.
struct TraceRow {
  std::uint64_t pass;
  Real t;
  int star;
  Real x, y, vx, vy, m;
};

// The hooks hold references to rows and record, which is sound because runtime_startup runs the
// whole program before this function returns. They must be set before that call. The star count is
// read afresh at each pass, as it is unknown until the dialogue is over.
std::vector<TraceRow> model_trace(const std::string& stdin_bytes) {
  std::vector<TraceRow> rows;
  TestProcess test(/*output_is_console=*/false);
  test.redirect_input(stdin_bytes);
  auto record = [&rows, &p = *test](std::uint64_t pass) {
    const StarTable& s = p.program.stars;
    const int n = static_cast<int>(p.program.run.n);
    for (int k = 0; k < n; ++k) rows.push_back({pass, p.program.run.t, k + 1, s.x[k], s.y[k], s.vx[k], s.vy[k], s.m[k]});
  };
  test->hooks.after_dialogue = [&record] { record(0); };
  test->hooks.after_pass = record;
  EXPECT_EQ(runtime_startup(*test), 0);
  return rows;
}

// The checks are EXPECT, since a fatal ASSERT cannot be used in a function that returns a value. A
// malformed line fails the test but still adds a row, with zeros in the fields that were not read.
std::vector<TraceRow> read_trace(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "pass,t,star,x,y,vx,vy,m");
  std::vector<TraceRow> rows;
  while (std::getline(in, line)) {
    TraceRow r{};
    // %llu needs exactly this type, and std::uint64_t may be a different one.
    unsigned long long pass = 0;
    EXPECT_EQ(std::sscanf(line.c_str(), "%llu,%g,%d,%g,%g,%g,%g,%g", &pass, &r.t, &r.star, &r.x, &r.y, &r.vx, &r.vy,
                          &r.m),
              8)
        << line;
    r.pass = pass;
    rows.push_back(r);
  }
  return rows;
}

TEST(E2eBinary, TraceReadsBackToTheModelsBits) {
  const std::string keys = data_file("golden/sun_earth.keys");
  const TempDir dir("vortanex-e2e");
  const BinaryRun run = run_binary({"--trace", dir.file("trace.csv")}, keys);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_bytes;
  const std::vector<TraceRow> file = read_trace(read_file(dir.file("trace.csv")));
  const std::vector<TraceRow> model = model_trace(keys);

  // Both tables are indexed by the same k below, so unequal sizes must stop the test here.
  ASSERT_EQ(file.size(), model.size());
  ASSERT_EQ(model.size(), 2u * 1002u);  // two stars, pass 0 and 1001 passes
  for (std::size_t k = 0; k < model.size(); ++k) {
    const TraceRow &a = file[k], &b = model[k];
    ASSERT_EQ(a.pass, b.pass) << "row " << k;
    ASSERT_EQ(a.star, b.star) << "row " << k;
    const Real values_a[] = {a.t, a.x, a.y, a.vx, a.vy, a.m};
    const Real values_b[] = {b.t, b.x, b.y, b.vx, b.vy, b.m};
    for (int v = 0; v < 6; ++v) {
      // Comparing bits tells 0 from -0 and accepts equal NaNs, which == would not do. It passes
      // only if the file carries enough digits to restore each float exactly.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(values_a[v]), std::bit_cast<std::uint32_t>(values_b[v]))
          << "row " << k << " column " << v;
    }
  }
}

TEST(E2eBinary, SnapshotHoldsTheFrameBufferAndThePalette) {
  const std::string keys = data_file("golden/binary_equal.keys");
  const TempDir dir("vortanex-e2e");
  const BinaryRun run = run_binary({"--snapshot", dir.file("picture.png")}, keys);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_bytes;
  const PaletteImage image = read_png(dir.file("picture.png"));

  TestProcess test(/*output_is_console=*/false);
  test.redirect_input(keys);
  const WholeRun model = run_whole_program(test);

  EXPECT_EQ(image.width, PIXEL_WIDTH);
  EXPECT_EQ(image.height, PIXEL_HEIGHT);
  EXPECT_EQ(image.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(image.palette, std::vector<Rgb>(DEFAULT_PALETTE.begin(), DEFAULT_PALETTE.end()));
  // EXPECT_TRUE keeps a failure to one short message instead of a listing of pixel values.
  EXPECT_TRUE(image.pixels == model.final_pixels) << "the picture differs from the frame buffer";
}

// The input ends at the run length prompt, before any graphics screen, so the option leaves no
// file and the exit code stays 0.
TEST(E2eBinary, NoSnapshotWithoutTheGraphicsScreen) {
  const TempDir dir("vortanex-e2e");
  const BinaryRun run = run_binary({"--snapshot", dir.file("picture.png")}, "0.5\r\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("picture.png")));
}

}  // namespace
}  // namespace vortanex::testing
