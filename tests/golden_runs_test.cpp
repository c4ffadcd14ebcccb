// The four recorded runs of an independent exact model, replayed through the
// whole program with their replies as redirected standard input: end,
// fault line, step and frame counts, every star's bits, the frame buffer.
#include <gtest/gtest.h>

#include "numeric/host_machine.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "numeric/host_machine.h"
#include "runtime/message_table.h"
#include "runtime/termination.h"
#include "support/files.h"
#include "support/sha256.h"
#include "support/exact_arithmetics.h"
#include "support/whole_run.h"

namespace vortanex::testing {
namespace {

std::uint32_t hex_bits(const nlohmann::json& value) {
  return static_cast<std::uint32_t>(std::stoul(value.get<std::string>(), nullptr, 16));
}

std::string hex(std::uint32_t bits) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

// The cells of text row 25 on the graphics screen, where "DONE " is written.
bool in_done_cells(std::size_t index) {
  const std::size_t x = index % PIXEL_WIDTH, y = index / PIXEL_WIDTH;
  return y >= 384 && y < 400 && x < 40;
}

// Each recorded run on the x87 unit (where there is one) and on the x87-exact
// software, chosen as a start-up would choose it, in every width of vector
// lanes the processor has.
class GoldenRun : public ::testing::TestWithParam<std::tuple<const char*, Arithmetic, VectorLanes>> {};

TEST_P(GoldenRun, ReplaysTheRecordedRunBitForBit) {
  const auto [name, arithmetic, lanes] = GetParam();
  const std::string base = std::string(VORTANEX_TEST_DATA) + "/golden/" + name;
  const nlohmann::json expected = nlohmann::json::parse(read_file(base + ".expected.json"));

  TestProcess test(/*output_is_console=*/false);
  test.process->numeric.without_no87 = arithmetic;
  test.process->numeric.widest_lanes_allowed = lanes;
  test.redirect_input(read_file(base + ".keys"));
  const WholeRun run = run_whole_program(test);
  const Process& process = *test.process;
  ASSERT_EQ(process.numeric.arithmetic, arithmetic);
  ASSERT_EQ(process.numeric.lanes, lanes);

  ASSERT_FALSE(run.keys_exhausted);
  EXPECT_EQ(run.exit_code, 0);
  ASSERT_TRUE(run.given_back);

  // How the run ended.
  const bool done = expected["end"] == "done";
  if (done) {
    EXPECT_EQ(process.run.current_message, 0);
    EXPECT_EQ(test.stdout_bytes.find("Overflow"), std::string::npos);
  } else {
    const nlohmann::json& fault = expected["fault"];
    EXPECT_EQ(std::string(message_text(process.run.current_message)), fault["message"].get<std::string>());
    EXPECT_EQ(find_line_number(process.run.current_statement, LINE_TABLE), fault["line"].get<int>());
    EXPECT_EQ(run.passes + 1, fault["step"].get<std::uint64_t>());
    const std::string report =
        fault["message"].get<std::string>() + " in line " + std::to_string(fault["line"].get<int>()) + " of module VORTANEX";
    EXPECT_NE(test.stdout_bytes.find(report), std::string::npos) << test.stdout_bytes;
  }
  EXPECT_EQ(run.passes, expected["steps"].get<std::uint64_t>());
  // Every step ran guarded and certified; only a faulting one ran again,
  // checked. Fewer than one
  // certified statement in 1,000 was evaluated exactly.
  EXPECT_EQ(process.guarded_steps.plain, run.passes);
  EXPECT_EQ(process.guarded_steps.replayed, done ? 0u : 1u);
  EXPECT_GT(process.guarded_steps.statements, 0u);
  const GuardedRunCounts& steps = process.guarded_steps;
  EXPECT_TRUE(steps.statements == 0 || steps.exact_statements * 1000 < steps.statements) << steps.exact_statements;
  RecordProperty("certified_statements", std::to_string(process.guarded_steps.statements));
  RecordProperty("exact_statements", std::to_string(process.guarded_steps.exact_statements));
  RecordProperty("steps_with_exact_statements", std::to_string(process.guarded_steps.runs_with_exact_statements));
  std::printf("%s: %llu statements in %llu steps, %llu exact, in %llu steps\n", name,
              static_cast<unsigned long long>(process.guarded_steps.statements),
              static_cast<unsigned long long>(process.guarded_steps.plain),
              static_cast<unsigned long long>(process.guarded_steps.exact_statements),
              static_cast<unsigned long long>(process.guarded_steps.runs_with_exact_statements));
  // And every frame, the first one included.
  EXPECT_EQ(process.guarded_frames.plain, run.passes + 1);
  EXPECT_EQ(process.guarded_frames.replayed, 0u);
  ASSERT_TRUE(run.dialogue_done);
  EXPECT_EQ(1 + run.passes, expected["frames"].get<std::uint64_t>());

  // The star table and the time, bit for bit.
  const ProgramState& p = process.program;
  EXPECT_EQ(hex(recorded_bits(p.run.t)), expected["t"].get<std::string>());
  const nlohmann::json& stars = expected["stars"];
  ASSERT_EQ(p.run.n, static_cast<Real>(stars.size()));
  for (std::size_t k = 0; k < stars.size(); ++k) {
    const StarTable& s = p.stars;
    const std::pair<const char*, Real> columns[] = {{"x", s.x[k]},   {"y", s.y[k]},   {"vx", s.vx[k]}, {"vy", s.vy[k]},
                                                    {"m", s.m[k]},   {"ax", s.ax[k]}, {"ay", s.ay[k]}};
    for (const auto& [name, value] : columns) {
      EXPECT_EQ(hex(recorded_bits(value)), hex(hex_bits(stars[k][name]))) << "star " << k + 1 << " " << name;
    }
  }

  // The dots: after the last completed pass (before "DONE " is written).
  const PixelBuffer& dots = run.passes > 0 ? run.frame_after_last_pass : run.final_pixels;
  ASSERT_EQ(dots.size(), std::size_t{PIXEL_WIDTH * PIXEL_HEIGHT});
  std::size_t nonzero = 0;
  for (std::uint8_t colour : dots) nonzero += colour != 0;
  EXPECT_EQ(nonzero, expected["framebuffer_nonzero"].get<std::size_t>());
  for (const nlohmann::json& dot : expected["framebuffer"]) {
    const int x = dot[0], y = dot[1], colour = dot[2];
    EXPECT_EQ(dots[static_cast<std::size_t>(y * PIXEL_WIDTH + x)], colour) << "pixel " << x << "," << y;
  }
  EXPECT_EQ(sha256_hex(dots), expected["framebuffer_sha256"].get<std::string>());

  // The screen as it was given back: the same dots, plus "DONE " after a
  // normal end and nothing else.
  EXPECT_EQ(run.final_mode, 12);
  ASSERT_EQ(run.final_pixels.size(), dots.size());
  bool done_written = false;
  for (std::size_t index = 0; index < dots.size(); ++index) {
    if (done && in_done_cells(index)) {
      done_written |= run.final_pixels[index] == 15;
      continue;
    }
    ASSERT_EQ(run.final_pixels[index], dots[index]) << "pixel " << index % PIXEL_WIDTH << "," << index / PIXEL_WIDTH;
  }
  EXPECT_EQ(done_written, done);
}

INSTANTIATE_TEST_SUITE_P(RecordedRuns, GoldenRun,
                         ::testing::Combine(::testing::Values("sun_earth", "binary_equal", "far_star",
                                                              "close_encounter_overflow"),
                                            ::testing::ValuesIn(exact_arithmetics()),
                                            ::testing::ValuesIn(lane_widths())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  arithmetic_name(std::get<1>(info.param)) + "_" +
                                  std::to_string(lane_count(std::get<2>(info.param))) + "_lanes";
                         });

TEST(GoldenHash, KnownDigests) {
  struct Case {
    std::string input;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Two blocks after padding.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Exactly one block of data.
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.input.data());
    EXPECT_EQ(sha256_hex({bytes, c.input.size()}), c.digest) << c.input.size() << " bytes";
  }
}

}  // namespace
}  // namespace vortanex::testing
