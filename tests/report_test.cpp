// The run-time error report: exact bytes on a redirected standard output,
// the line found for each statement, and the end that follows.
#include <gtest/gtest.h>

#include <array>

#include "runtime/termination.h"
#include "sim/program_lines.h"
#include "support/process_end.h"

namespace vortanex {
namespace {

using testing::exit_code_of;
using testing::TestProcess;

// Checks what a run-time error leaves when the process ends: the report text, the line number in
// it and the exit code. A table row gives the running statement and a message number, and
// report_runtime_error turns them into text, which goes to a redirected standard output or, on the
// console, to the screen with a key prompt after it. The class of the number decides whether the
// report names a line, only an address, or no location. The line lookup is also tested by itself,
// on the program's own table and on a small unordered one.
struct ReportCase {
  const char* name;
  MessageNumber number;
  std::optional<CodePosition> position;  // none: the statement running
  Statement running;
  const char* expected;
};

const ReportCase REPORT_CASES[] = {
    {"overflow_in_acceleration", error::OVERFLOW, std::nullopt, Statement::acceleration_ax,
     "\r\nOverflow in line 510 of module VORTANEX at address 1000:003C\r\n"},
    {"message_number_form_of_an_error", normalize_message_number(error::OVERFLOW), std::nullopt, Statement::acceleration_accel,
     "\r\nOverflow in line 510 of module VORTANEX at address 1000:003B\r\n"},
    {"explicit_position_wins", error::DIVISION_BY_ZERO, position_of(Statement::separation_r),
     Statement::setup_screen, "\r\nDivision by zero in line 450 of module VORTANEX at address 1000:0038\r\n"},
    {"mode_switch_in_line_160", error::ILLEGAL_FUNCTION_CALL, std::nullopt, Statement::star_count,
     "\r\nIllegal function call in line 160 of module VORTANEX at address 1000:0010\r\n"},
    {"first_frame_call_still_160", error::ILLEGAL_FUNCTION_CALL, std::nullopt, Statement::first_frame_call,
     "\r\nIllegal function call in line 160 of module VORTANEX at address 1000:0011\r\n"},
    {"run_loop_jump_is_220", error::OVERFLOW, std::nullopt, Statement::run_loop_jump,
     "\r\nOverflow in line 220 of module VORTANEX at address 1000:0024\r\n"},
    {"plot_return_is_430", error::OVERFLOW, std::nullopt, Statement::plot_return,
     "\r\nOverflow in line 430 of module VORTANEX at address 1000:0035\r\n"},
    {"end_of_run_is_990", error::DEVICE_IO_ERROR, std::nullopt, Statement::program_end,
     "\r\nDevice I/O error in line 990 of module VORTANEX at address 1000:0040\r\n"},
    {"stack_space_keeps_the_line", message::OUT_OF_STACK_SPACE, std::nullopt, Statement::separation_call,
     "\r\nOut of stack space in line 180 of module VORTANEX at address 1000:0014\r\n"},
    {"dialogue_failure_has_no_line", error::OVERFLOW, std::nullopt, Statement::convert_coordinates,
     "\r\nOverflow in module VORTANEX at address 1000:000C\r\n"},
    {"input_past_end_in_dialogue", error::INPUT_PAST_END, std::nullopt, Statement::input_dt,
     "\r\nInput past end of file in module VORTANEX at address 1000:0004\r\n"},
    {"before_the_first_line", error::OVERFLOW, std::nullopt, Statement::before_program,
     "\r\nOverflow in module VORTANEX at address 1000:0000\r\n"},
    {"unprintable_error_number", 99, std::nullopt, Statement::update_x,
     "\r\nUnprintable error in line 220 of module VORTANEX at address 1000:001C\r\n"},
    {"hex_offset_is_upper_case", error::OVERFLOW, CodePosition{0xABCD}, Statement::setup_screen,
     "\r\nOverflow in line 990 of module VORTANEX at address 1000:ABCD\r\n"},
    {"no_line_number_class", message::NO_LINE_NUMBER_IN, std::nullopt, Statement::update_y,
     "\r\nNo line number in module VORTANEX at address 1000:001E\r\n"},
    {"last_fatal_class_keeps_the_line", 0x93FF, std::nullopt, Statement::update_y,
     "\r\nUnprintable error in line 220 of module VORTANEX at address 1000:001E\r\n"},
    {"startup_failure_has_no_location", message::REQUIRES_DOS_2_10, std::nullopt, Statement::update_y,
     "\r\nRequires DOS 2.10 or later\r\n"},
    {"startup_failure_unprintable", 0x98FF, std::nullopt, Statement::update_y, "\r\nUnprintable error\r\n"},
};

class ReportBytes : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportBytes, RedirectedOutputGetsExactlyTheReport) {
  const ReportCase& c = GetParam();
  TestProcess test(/*output_is_console=*/false);
  // Set by hand, because the report is called directly here and not through a whole process run,
  // which takes the flag from the streams.
  test->run.output_not_console = true;
  test->run.current_statement = position_of(c.running);
  const std::optional<int> code =
      exit_code_of([&] { report_runtime_error(*test, RuntimeError{c.number, c.position}); });
  // A reported error ends with code 0, just as a normal end does. An empty result, for a call that
  // did not end the process, would fail here too.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(test.stdout_bytes, c.expected);
  // The number is kept as it was passed in, so the row with the normalized form expects that same
  // form back.
  EXPECT_EQ(test->run.current_message, c.number);
  EXPECT_EQ(test.presenter->waits, 0u) << "no prompt on a redirected output";
  EXPECT_EQ(test.presenter->give_backs, 1);
}

INSTANTIATE_TEST_SUITE_P(Messages, ReportBytes, ::testing::ValuesIn(REPORT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
  Statement statement;
  std::optional<int> line;
};

TEST(FindLineNumber, EveryNumberedLineCoversItsStatements) {
  const LineCase cases[] = {
      {Statement::before_program, std::nullopt}, {Statement::setup_screen, std::nullopt},
      {Statement::entry_loop_next, std::nullopt}, {Statement::star_count, 160},
      {Statement::first_frame_call, 160},         {Statement::velocity_loop_head, 180},
      {Statement::acceleration_test_call, 180},   {Statement::clear_coincident, 220},
      {Statement::stop_test, 220},                {Statement::run_loop_jump, 220},
      {Statement::plot_loop_head, 370},           {Statement::plot_dot, 370},
      {Statement::plot_loop_next, 430},           {Statement::plot_return, 430},
      {Statement::separation_dx, 450},            {Statement::separation_return, 450},
      {Statement::acceleration_accel, 510},       {Statement::acceleration_return, 510},
      {Statement::done_message, 990},             {Statement::program_end, 990},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(find_line_number(position_of(c.statement), LINE_TABLE), c.line)
        << "statement " << position_of(c.statement);
  }
}

TEST(FindLineNumber, GreatestPositionAtOrBeforeThenGreatestLine) {
  // Unordered, with two lines at one position.
  const std::array<LineTableEntry, 4> table{{{20, 300}, {5, 100}, {20, 250}, {12, 200}}};
  // Position 19 falls back to the entry at 12 and gives 200. Position 20 has two entries, 300 and
  // 250, and the greater line wins although 250 comes later in the table. Position 4 lies before
  // the smallest entry, 5, and gives none.
  const std::pair<CodePosition, std::optional<int>> cases[] = {
      {4, std::nullopt}, {5, 100}, {11, 100}, {12, 200}, {19, 200}, {20, 300}, {0xFFFF, 300},
  };
  for (const auto& [position, line] : cases) {
    EXPECT_EQ(find_line_number(position, table), line) << "position " << position;
  }
  // With no entries nothing lies at or before the position, so the answer is none, as it is for a
  // position that is too small.
  EXPECT_EQ(find_line_number(7, std::span<const LineTableEntry>{}), std::nullopt);
}

TEST(Report, OnTheConsoleTheReportIsOnTheScreenAndThePromptFollows) {
  TestProcess test;
  // Queued before the report, since the prompt asks for its key inside the call and the test has
  // control again only after the end.
  test.presenter->type("x");
  test->run.current_statement = position_of(Statement::acceleration_ax);
  const std::optional<int> code =
      exit_code_of([&] { report_runtime_error(*test, RuntimeError{error::OVERFLOW, std::nullopt}); });
  EXPECT_EQ(code, 0);
  // On the console the report goes to the screen alone; a copy on standard output would show up
  // here.
  EXPECT_TRUE(test.stdout_bytes.empty());
  // The report begins with a line break, so its text stands on row 2 and not on row 1.
  EXPECT_EQ(test.row(2), "Overflow in line 510 of module VORTANEX at address 1000:003C");
  EXPECT_EQ(test.row(4), "Hit any key to return to system");
  EXPECT_TRUE(test.presenter->script.empty()) << "the prompt waited for the key";
}

}  // namespace
}  // namespace vortanex
