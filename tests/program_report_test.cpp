// Failures of the whole program and the report line each one writes, with
// standard output redirected (so there is no key wait after the report).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sim/program_lines.h"
#include "support/whole_run.h"

namespace vortanex::testing {
namespace {


struct FailureCase {
  const char* name;
  std::vector<const char*> replies;
  bool display_has_graphics;
  std::string expected_report;  // the last bytes on standard output
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class ProgramFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ProgramFailure, EndsWithOneReportLine) {
  const FailureCase& c = GetParam();
  TestProcess test(/*output_is_console=*/false);
  test.presenter->graphics = c.display_has_graphics;
  for (const char* reply : c.replies) {
    test.presenter->type(reply);
    test.presenter->type("\r");
  }
  const WholeRun run = run_whole_program(test);

  ASSERT_FALSE(run.keys_exhausted);
  EXPECT_EQ(run.exit_code, 0);
  const std::string& out = test.stdout_bytes;
  ASSERT_GE(out.size(), c.expected_report.size()) << out;
  EXPECT_EQ(out.substr(out.size() - c.expected_report.size()), c.expected_report) << out;
  EXPECT_EQ(out.find("Hit any key"), std::string::npos);
  EXPECT_EQ(out.find('\a'), std::string::npos);  // no "DONE " bell
  EXPECT_EQ(test->machine.screen.mode, 0);       // the display is given back
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ProgramFailure,
    ::testing::Values(
        // Two unit masses 1e-20 AU apart: the acceleration is too large for a Real.
        FailureCase{"acceleration_overflow",
                    {"0.001", "1", "0,0", "0,0", "1", "1E-20,0", "0,0", "1", "QUIT,0"},
                    true,
                    report_line("Overflow in line 510 of ", Statement::acceleration_accel)},
        // A position too large for a Real fails at the store, in the dialogue.
        FailureCase{"position_beyond_real_range",
                    {"0.001", "1", "1E39,0"},
                    true,
                    report_line("Overflow in ", Statement::convert_coordinates)},
        // Too large for a double: the conversion itself fails.
        FailureCase{"position_beyond_double_range",
                    {"0.001", "1", "0,1E400"},
                    true,
                    report_line("Overflow in ", Statement::convert_coordinates)},
        FailureCase{"position_with_wrong_type_mark",
                    {"0.001", "1", "1.5%,0"},
                    true,
                    report_line("Type mismatch in ", Statement::convert_coordinates)},
        // A display without the graphics mode fails at the hand-over.
        FailureCase{"no_graphics_mode",
                    {"0.001", "1", "QUIT,0"},
                    false,
                    report_line("Illegal function call in line 160 of ", Statement::star_count)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramFailureAtConsole, ReportThenPromptThenOneKey) {
  TestProcess test;  // both streams are the console
  for (const char* reply : {"0.001", "1", "1E39,0"}) {
    test.presenter->type(reply);
    test.presenter->type("\r");
  }
  test.presenter->type("x");  // answers the prompt
  const WholeRun run = run_whole_program(test);

  ASSERT_FALSE(run.keys_exhausted);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(test.presenter->script.empty());
  EXPECT_EQ(test.stdout_bytes, "");  // the report went to the screen
  EXPECT_EQ(normalize_message_number(test->run.current_message), normalize_message_number(error::OVERFLOW));
}

}  // namespace
}  // namespace vortanex::testing
