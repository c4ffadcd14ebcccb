// The integrator on the recorded golden runs: the star table set up as the
// replies give it, stepped as the run loop steps it, compared bit for bit
// with the recorded final state (or the recorded fault).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "numeric/arithmetic_choice.h"
#include "runtime/message_table.h"
#include "sim/gravity_integrator.h"
#include "sim/program_lines.h"
#include "support/exact_arithmetics.h"
#include "support/files.h"
#include "support/star_fixture.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::bits_of;
using testing::read_file;
using testing::StarState;

std::string golden_path(const std::string& name, const char* suffix) {
  return std::string(VORTANEX_TEST_DATA) + "/golden/" + name + suffix;
}

// A decimal reply as a Real. For these plain decimals the nearest float
// (strtof) is what the program's conversion stores; parse_reply checks that
// rounding through double would give the same, so the choice cannot matter.
Real parse_reply(const std::string& text) {
  const float nearest = std::strtof(text.c_str(), nullptr);
  EXPECT_EQ(bits_of(nearest), bits_of(static_cast<float>(std::strtod(text.c_str(), nullptr))))
      << text;
  return nearest;
}

std::pair<Real, Real> parse_pair(const std::string& text) {
  const std::size_t comma = text.find(',');
  return {parse_reply(text.substr(0, comma)), parse_reply(text.substr(comma + 1))};
}

struct Replies {
  Real dt = 0, run_length = 0;
  std::vector<StarState> stars;
};

// dt, run length, then "x,y", "vx,vy" and "m" per star, then "QUIT,0";
// every reply ends with CR LF.
Replies read_replies(const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(read_file(golden_path(name, ".keys")));
  for (std::string line; std::getline(in, line, '\n');) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  Replies replies;
  replies.dt = parse_reply(lines.at(0));
  replies.run_length = parse_reply(lines.at(1));
  for (std::size_t k = 2; k + 2 < lines.size() && !lines[k].starts_with("QUIT"); k += 3) {
    StarState s;
    std::tie(s.x, s.y) = parse_pair(lines[k]);
    std::tie(s.vx, s.vy) = parse_pair(lines[k + 1]);
    s.m = parse_reply(lines[k + 2]);
    replies.stars.push_back(s);
  }
  return replies;
}

// Just enough JSON for the expected files: the raw value of a key after a
// position, as a string without its quotes.
class ExpectedRun {
 public:
  explicit ExpectedRun(const std::string& name)
      : json_(read_file(golden_path(name, ".expected.json"))) {}

  std::string value(std::string_view key, std::size_t from = 0) const {
    const std::size_t at = json_.find("\"" + std::string(key) + "\":", from);
    if (at == std::string::npos) return {};
    std::size_t start = json_.find_first_not_of(" \n", at + key.size() + 3);
    if (json_[start] == '"') {
      ++start;
      return json_.substr(start, json_.find('"', start) - start);
    }
    return json_.substr(start, json_.find_first_of(",}\n", start) - start);
  }
  std::uint32_t bits(std::string_view key, std::size_t from = 0) const {
    return static_cast<std::uint32_t>(std::stoul(value(key, from), nullptr, 16));
  }
  int number(std::string_view key, std::size_t from = 0) const {
    return std::stoi(value(key, from));
  }
  std::size_t position(std::string_view key) const {
    return json_.find("\"" + std::string(key) + "\":");
  }

  // Where each star's object begins.
  std::vector<std::size_t> star_objects() const {
    std::vector<std::size_t> starts;
    std::size_t at = json_.find('[', position("stars"));
    const std::size_t end = json_.find(']', at);
    while ((at = json_.find('{', at + 1)) < end) starts.push_back(at);
    return starts;
  }

 private:
  std::string json_;
};

// The recorded files write every zero as +0.
::testing::AssertionResult same_recorded_bits(Real got, std::uint32_t recorded) {
  const bool zero_either_sign = recorded == 0 && got == 0.0f;
  if (bits_of(got) == recorded || zero_either_sign) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "got " << bits_of(got) << ", recorded " << recorded;
}

struct RunOutcome {
  int completed_steps = 0;
  Real t = 0;
  std::optional<RuntimeError> fault;
};

// The run loop without frames: a step, then t = t + dt stored as a Real,
// until t passes the run length or a step faults.
template <typename Number>
RunOutcome run_like_the_driver(Process& process, const Replies& replies) {
  RunOutcome outcome;
  for (;;) {
    outcome.fault = under_local_handler([&] { advance_step<Number>(process, process.program); });
    if (outcome.fault) return outcome;
    ++outcome.completed_steps;
    outcome.t = round_to_real(Number(outcome.t) + replies.dt);
    if (compare_reals(outcome.t, replies.run_length) == Ordering::greater) return outcome;
  }
}

void expect_recorded_state(const Process& process, const ExpectedRun& expected,
                           const RunOutcome& outcome) {
  EXPECT_TRUE(same_recorded_bits(outcome.t, expected.bits("t")));
  const std::vector<std::size_t> objects = expected.star_objects();
  ASSERT_EQ(static_cast<Real>(objects.size()), process.program.run.n);
  const StarTable& table = process.program.stars;
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const std::size_t at = objects[k];
    SCOPED_TRACE("star " + std::to_string(k + 1));
    EXPECT_TRUE(same_recorded_bits(table.x[k], expected.bits("x", at)));
    EXPECT_TRUE(same_recorded_bits(table.y[k], expected.bits("y", at)));
    EXPECT_TRUE(same_recorded_bits(table.vx[k], expected.bits("vx", at)));
    EXPECT_TRUE(same_recorded_bits(table.vy[k], expected.bits("vy", at)));
    EXPECT_TRUE(same_recorded_bits(table.m[k], expected.bits("m", at)));
    EXPECT_TRUE(same_recorded_bits(table.ax[k], expected.bits("ax", at)));
    EXPECT_TRUE(same_recorded_bits(table.ay[k], expected.bits("ay", at)));
  }
}

// On the x87 unit (where there is one) and on the x87-exact software.
class IntegratorGoldenRun : public ::testing::TestWithParam<std::tuple<const char*, Arithmetic>> {};

TEST_P(IntegratorGoldenRun, FinalStateMatchesTheRecording) {
  const std::string name = std::get<0>(GetParam());
  const Arithmetic arithmetic = std::get<1>(GetParam());
  const Replies replies = read_replies(name);
  const ExpectedRun expected(name);
  ASSERT_FALSE(replies.stars.empty());

  testing::TestProcess p;
  testing::place_stars(*p, replies.stars, replies.dt);
  p->numeric.arithmetic = arithmetic;
  const RunOutcome outcome =
      on_arithmetic(arithmetic, [&]<typename Number>() { return run_like_the_driver<Number>(*p, replies); });

  EXPECT_EQ(outcome.completed_steps, expected.number("steps"));
  if (expected.value("end") == "done") {
    EXPECT_EQ(outcome.fault, std::nullopt);
  } else {
    ASSERT_TRUE(outcome.fault.has_value());
    const std::size_t fault = expected.position("fault");
    EXPECT_EQ(outcome.completed_steps + 1, expected.number("step", fault));
    EXPECT_EQ(message_text(outcome.fault->number), expected.value("message", fault));
    // The failing statement starts the numbered line the report names.
    EXPECT_EQ(p->run.current_statement, position_of(Statement::acceleration_accel));
    EXPECT_TRUE(std::any_of(LINE_TABLE.begin(), LINE_TABLE.end(), [&](const LineTableEntry& e) {
      return e.position == p->run.current_statement && e.line == expected.number("line", fault);
    }));
  }
  expect_recorded_state(*p, expected, outcome);
}

INSTANTIATE_TEST_SUITE_P(Recorded, IntegratorGoldenRun,
                         ::testing::Combine(::testing::Values("sun_earth", "binary_equal", "far_star",
                                                              "close_encounter_overflow"),
                                            ::testing::ValuesIn(testing::exact_arithmetics())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  testing::arithmetic_name(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace vortanex
