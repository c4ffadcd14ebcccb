// The end of the run: when the prompt comes and which keys answer it, the
// order in which everything is given back, and the exit codes.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <vector>

#include "console/screen_modes.h"
#include "console/text_console.h"
#include "runtime/keyboard_filter.h"
#include "runtime/line_check.h"
#include "sim/program_lines.h"
#include "runtime/termination.h"
#include "runtime/terminating_signals.h"
#include "support/process_end.h"

namespace vortanex {
namespace {

using testing::exit_code_of;
using testing::TestProcess;

// Runs the ways a program can end inside the test process and looks at what they leave behind. A
// test starts the console of a TestProcess, puts it into some state and calls an ending function
// within exit_code_of, which hands the exit code back so that the process object can still be
// examined. The scripted presenter supplies keys and counts both waits and give-backs, and those
// counts are the main evidence. Prompting and the reported row are checked from tables of cases.
// The signal tests raise a real SIGTERM, whose handler belongs to the whole process, so their
// fixture saves and restores it.
constexpr const char* PROMPT = "Hit any key to return to system";

// A process whose streams are the console or not, as start-up would set the
// flags from them.
std::unique_ptr<TestProcess> process_with(bool input_console, bool output_console) {
  auto test = std::make_unique<TestProcess>(output_console);
  if (!input_console) test->redirect_input("");
  // The first star reaches the TestProcess, the second the Process it wraps. The reference stays
  // good after the return because the unique_ptr hands over the same object.
  Process& p = **test;
  console_startup(p);
  // Set after console_startup, so the values of the case are the ones in force whatever start-up
  // left in the flags.
  p.run.input_not_console = !input_console;
  p.run.output_not_console = !output_console;
  return test;
}

// Searches rows 1 to 25 one at a time, so a text that wraps from one row to the next is not found.
bool screen_shows(const TestProcess& test, const std::string& text) {
  for (int r = 1; r <= 25; ++r) {
    if (test.row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

// One end of a run: the message it carries, which streams are the console, and whether the prompt
// is expected.
struct PromptCase {
  const char* name;
  MessageNumber current_message;
  bool input_console, output_console;
  bool prompt;
};

// The prompt needs a nonzero message and a console on both sides; each of these is taken away in
// turn. The last case has all of them and still expects no prompt, because the message belongs to
// a start-up failure.
const PromptCase PROMPT_CASES[] = {
    {"error_on_the_console", error::OVERFLOW, true, true, true},
    {"break_on_the_console", message::BREAK, true, true, true},
    {"fatal_core_condition", message::OUT_OF_STACK_SPACE, true, true, true},
    {"module_only_class", message::NO_LINE_NUMBER_IN, true, true, true},
    {"normal_end", 0, true, true, false},
    {"input_redirected", error::OVERFLOW, false, true, false},
    {"output_redirected", error::OVERFLOW, true, false, false},
    {"both_redirected", message::BREAK, false, false, false},
    {"startup_failure", message::REQUIRES_DOS_2_10, true, true, false},
};

class Prompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(Prompt, OnlyForANonzeroMessageOnAnInteractiveConsole) {
  const PromptCase& c = GetParam();
  auto test = process_with(c.input_console, c.output_console);
  (*test)->run.current_message = c.current_message;
  // The only key in the script. It is used up if the program waits for a key and left over if it
  // does not, which is how the test tells the two apart.
  test->presenter->type("y");
  EXPECT_EQ(exit_code_of([&] { terminate_program(**test, 0); }), 0);
  EXPECT_EQ(test->presenter->script.empty(), c.prompt) << "the key was waited for";
  // With the output redirected the text would not be on the screen, so the captured bytes are
  // searched too; otherwise a prompt sent there would go unnoticed.
  const bool written = screen_shows(*test, PROMPT) || test->stdout_bytes.find(PROMPT) != std::string::npos;
  EXPECT_EQ(written, c.prompt);
  EXPECT_TRUE((*test)->run.ending);
  // The display is given back exactly once, with or without a prompt.
  EXPECT_EQ(test->presenter->give_backs, 1);
}

INSTANTIATE_TEST_SUITE_P(Ends, Prompt, ::testing::ValuesIn(PROMPT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter says whether the special-key filter is hooked in when the run ends.
struct PromptKeys : ::testing::TestWithParam<bool> {};

// Keys that put nothing into the keyboard buffer do not answer the prompt,
// whether or not the special-key filter is still hooked in; nor does a key
// typed before the prompt appeared.
TEST_P(PromptKeys, OnlyAKeyThatReachesTheBufferAnswers) {
  TestProcess test;
  console_startup(*test);
  if (GetParam()) {
    // Arming and beginning a line together are what hook the filter in; without them the keys take
    // the unfiltered path.
    test->special_keys.arm();
    begin_line(*test, Statement::update_x);
  }
  // Delivered straight to the keyboard and not through the script, so it is already there when the
  // prompt appears. If it counted as an answer, the script would be left untouched.
  test->machine.keyboard.deliver(KeyEvent::byte('e'));  // typed too early
  test->run.current_message = message::BREAK;
  for (KeyEvent e : {KeyEvent::named(Key::scroll_lock, false, true), KeyEvent::named(Key::num_lock, false, true),
                     KeyEvent::named(Key::shift), KeyEvent::named(Key::ctrl), KeyEvent::named(Key::alt)}) {
    test.presenter->press(e);
  }
  test.presenter->type("n");
  EXPECT_EQ(exit_code_of([&] { terminate_program(*test, 0); }), 0);
  EXPECT_TRUE(test.presenter->script.empty());
  // One wait for each scripted key: five that put nothing into the buffer, then the "n" that
  // answers. A smaller count would mean that a shift or lock key had ended the prompt.
  EXPECT_EQ(test.presenter->waits, 6u);
  // A line end goes out before the prompt, which puts it on row 2, and the one after the key
  // leaves the cursor on row 3.
  EXPECT_EQ(test.row(2), PROMPT);
  EXPECT_EQ(test->console.row, 3) << "a line end follows the key";
}

INSTANTIATE_TEST_SUITE_P(FilterHooked, PromptKeys, ::testing::Bool());

// The end names the row its report stands on, for a display that keeps
// it in view after giving the screen back; the line end before the prompt
// may scroll it up a row.
struct ReportRowCase {
  const char* name;
  MessageNumber message;
  int cursor_row;  // 1-based, where the report starts
  bool input_console;
  bool output_console;
  const char* report;  // what the named row shows; null: no row is named
};

class ReportRow : public ::testing::TestWithParam<ReportRowCase> {};

TEST_P(ReportRow, IsNamedWhereTheReportStands) {
  const ReportRowCase& c = GetParam();
  auto test = process_with(c.input_console, c.output_console);
  console_startup(**test);
  locate_cursor(**test, c.cursor_row, 1, std::nullopt);
  // Answers the prompt in the cases that have one; in the others it is simply left in the script.
  test->presenter->type("n");
  const std::optional<int> code = exit_code_of([&] {
    // Each kind of end is entered by its own function, so the row is checked along the path a real
    // run takes and not by setting the message by hand.
    if (c.message == message::BREAK) {
      break_run(**test);
    } else if (c.message == 0) {
      end_program(**test);
    } else {
      report_runtime_error(**test, RuntimeError{c.message, position_of(Statement::update_x)});
    }
  });
  EXPECT_EQ(code, 0);
  // Empty when no row was named, as for a normal end or a report that went to redirected output.
  const std::optional<int> named = (*test)->machine.report_row;
  if (c.report == nullptr) {
    EXPECT_EQ(named, std::nullopt);
  } else {
    ASSERT_TRUE(named.has_value());
    // The named row counts from 0 and row() from 1, so a named 4 is read as row(5). The text is
    // looked up there instead of comparing with cursor_row, because scrolling may have moved the
    // report.
    EXPECT_NE(test->row(*named + 1).find(c.report), std::string::npos) << test->row(*named + 1);
  }
  EXPECT_FALSE((*test)->machine.typing_reply) << "the prompt is over";
}

// Redirected input takes away the prompt but not the named row, while redirected output leaves no
// report on the screen to name.
INSTANTIATE_TEST_SUITE_P(
    Ends, ReportRow,
    ::testing::Values(ReportRowCase{"report_mid_screen", normalize_message_number(error::DIVISION_BY_ZERO), 5, true, true, "Division by zero in"},
                      ReportRowCase{"report_on_the_last_row_scrolls", normalize_message_number(error::DIVISION_BY_ZERO), 24, true, true,
                                    "Division by zero in"},
                      ReportRowCase{"break_mid_screen", message::BREAK, 5, true, true, "*Break*"},
                      ReportRowCase{"break_on_the_last_row_scrolls", message::BREAK, 24, true, true, "*Break*"},
                      ReportRowCase{"report_without_prompt", normalize_message_number(error::DIVISION_BY_ZERO), 5, false, true,
                                    "Division by zero in"},
                      ReportRowCase{"report_to_redirected_output", normalize_message_number(error::DIVISION_BY_ZERO), 5, true, false, nullptr},
                      ReportRowCase{"normal_end", 0, 5, true, true, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Termination, GivesBackInOrderAfterTheSnapshotHook) {
  TestProcess test;
  console_startup(*test);
  // A mode other than the start-up one, so that its giving back can be seen: 12 inside the hook, 0
  // after the end.
  set_screen_mode(*test, 12);
  test->special_keys.arm();
  begin_line(*test, Statement::update_x);
  take_over_terminating_signals(*test);
  // What the hook finds when it runs. It has to be copied at that moment, because the end undoes
  // all of it before the test can look.
  struct Seen {
    int mode;
    bool filter_hooked;
    bool signals_held;
    int give_backs;
  };
  std::vector<Seen> seen;
  test->hooks.before_display_given_back = [&, &p = *test] {
    seen.push_back({p.machine.screen.mode, p.machine.keyboard.filter_hooked(), p.run.signal_handlers.taken,
                    test.presenter->give_backs});
  };
  EXPECT_EQ(exit_code_of([&] { end_program(*test); }), 0);
  // The hook runs once. This must be an assertion that stops the test, since the lines below read
  // seen[0].
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].mode, 12) << "the hook sees the picture";
  EXPECT_TRUE(seen[0].filter_hooked);
  EXPECT_TRUE(seen[0].signals_held);
  // Still 0 here and 1 after the end, which proves that the hook comes before the display is given
  // back.
  EXPECT_EQ(seen[0].give_backs, 0);
  EXPECT_EQ(test->machine.screen.mode, 0) << "the start-up mode is back";
  EXPECT_FALSE(test->machine.keyboard.filter_hooked());
  EXPECT_FALSE(test->run.signal_handlers.taken);
  EXPECT_EQ(test.presenter->give_backs, 1);
  EXPECT_EQ(test.presenter->waits, 0u) << "the normal end waits for nothing";
  EXPECT_EQ(test->run.current_message, 0);
}

TEST(Termination, StartupFailureGivesBackOnlyTheHandlers) {
  TestProcess test;
  console_startup(*test);
  test->special_keys.arm();
  begin_line(*test, Statement::update_x);
  take_over_terminating_signals(*test);
  bool hook_ran = false;
  test->hooks.before_display_given_back = [&] { hook_ran = true; };
  // The message alone marks this as a start-up failure. The filter and the signals were set up
  // above so that the test can see which of them the end undoes: the signals are given back, the
  // filter stays hooked.
  test->run.current_message = message::RUNTIME_INIT_ERROR;
  EXPECT_EQ(exit_code_of([&] { terminate_program(*test, 0); }), 0);
  EXPECT_FALSE(hook_ran);
  EXPECT_TRUE(test->machine.keyboard.filter_hooked());
  EXPECT_FALSE(test->run.signal_handlers.taken);
  EXPECT_EQ(test.presenter->give_backs, 1);
}

TEST(Termination, ExitCodeIsPassedThrough) {
  // The two ends of the eight bits an exit status can carry.
  for (int code : {0, 255}) {
    TestProcess test;
    test->run.current_message = message::FLOATING_POINT_NOT_LOADED;
    EXPECT_EQ(exit_code_of([&] { terminate_program(*test, code); }), code);
  }
}

// Terminating signals: recorded while the run owns them, then the run ends
// at the next line check or key wait without a prompt.
struct Signals : ::testing::Test {
  // The handling of SIGTERM as it was before the test. It is shared by the whole process, so a
  // handler left behind would act in later tests.
  struct sigaction before {};
  // With no new action given, sigaction only reads the current one.
  void SetUp() override { sigaction(SIGTERM, nullptr, &before); }
  void TearDown() override { sigaction(SIGTERM, &before, nullptr); }
  // Does nothing, but has an address of its own by which a test can recognise it; SIG_IGN would be
  // a different case.
  static void ignore(int) {}
  // Static because a signal handler has no object to work on, and atomic because it is changed
  // from within the handler.
  static inline std::atomic<int> deliveries{0};
  static void count(int) { ++deliveries; }
};

TEST_F(Signals, RecordedThenGivenBack) {
  struct sigaction marker {};
  marker.sa_handler = &Signals::ignore;
  sigemptyset(&marker.sa_mask);
  // Must be in place before the take-over, which is when the handler to be restored is saved.
  sigaction(SIGTERM, &marker, nullptr);
  TestProcess test;
  take_over_terminating_signals(*test);
  // raise returns only after the handler has run in this thread, so the next line can check the
  // result without waiting.
  raise(SIGTERM);
  EXPECT_EQ(test->machine.pending_signal.load(), SIGTERM);
  give_back_terminating_signals(*test);
  release_terminating_signals(*test);
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, &Signals::ignore) << "the previous handler is back";
}

TEST_F(Signals, HeldFromTheirGivingBackUntilTheVeryEnd) {
  struct sigaction counting {};
  counting.sa_handler = &Signals::count;
  sigemptyset(&counting.sa_mask);
  sigaction(SIGTERM, &counting, nullptr);
  // The counter outlives a single test, so it starts again from 0.
  deliveries = 0;
  TestProcess test;
  take_over_terminating_signals(*test);
  give_back_terminating_signals(*test);
  raise(SIGTERM);
  EXPECT_EQ(deliveries.load(), 0) << "held while the display is given back";
  // Neither handler has seen the signal: the count is still 0 and nothing was recorded. It stays
  // blocked until the release lets the previous handler have it.
  EXPECT_EQ(test->machine.pending_signal.load(), 0);
  release_terminating_signals(*test);
  EXPECT_EQ(deliveries.load(), 1) << "then it takes its course";
}

TEST_F(Signals, AnIgnoredSignalStaysIgnored) {
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigemptyset(&ignored.sa_mask);
  sigaction(SIGTERM, &ignored, nullptr);
  TestProcess test;
  take_over_terminating_signals(*test);
  raise(SIGTERM);
  // Nothing was recorded, so the take-over left the ignored signal alone. Otherwise a run started
  // with SIGTERM ignored would end by it.
  EXPECT_EQ(test->machine.pending_signal.load(), 0);
  give_back_terminating_signals(*test);
  release_terminating_signals(*test);
}

TEST_F(Signals, EndTheRunWithoutAPromptFromEveryPlaceThatWaits) {
  // A function through which a running program passes, called with a signal already recorded.
  struct Place {
    const char* name;
    std::function<void(Process&)> reach;
  };
  const Place places[] = {
      {"line check", [](Process& p) { service_machine(p); }},
      {"key wait", [](Process& p) { wait_for_key(p); }},
      {"key poll", [](Process& p) { poll_key(p); }},
      {"pause", [](Process& p) {
         // A paused run stays in poll_special_keys until something ends the pause; here that is
         // the signal.
         p.special_keys.paused = true;
         poll_special_keys(p);
       }},
  };
  for (const Place& place : places) {
    TestProcess test;
    console_startup(*test);
    test->special_keys.arm();
    test->run.current_message = error::OVERFLOW;  // would prompt, but for the signal
    // Keys are at hand, so the signal has to win over input that could satisfy the wait.
    test.presenter->type("abc");
    take_over_terminating_signals(*test);
    raise(SIGTERM);
    // The shell's convention for a death by signal: with SIGTERM as 15 the code is 143.
    EXPECT_EQ(exit_code_of([&] { place.reach(*test); }), 128 + SIGTERM) << place.name;
    EXPECT_FALSE(screen_shows(test, PROMPT)) << place.name;
    EXPECT_FALSE(test->run.signal_handlers.taken) << place.name;
    EXPECT_EQ(test.presenter->give_backs, 1) << place.name;
  }
}

// A write given up because a signal came (a pipe that takes no bytes)
// fails as a device error; the signal, which came first, ends the run.
TEST_F(Signals, AReportAfterTheSignalEndsTheRunAsTheSignal) {
  TestProcess test;
  console_startup(*test);
  take_over_terminating_signals(*test);
  raise(SIGTERM);
  // The error carries no position. The signal is noticed before anything is reported, so neither
  // the message nor the prompt reaches the screen.
  EXPECT_EQ(exit_code_of([&] { report_runtime_error(*test, RuntimeError{error::DEVICE_IO_ERROR, std::nullopt}); }),
            128 + SIGTERM);
  EXPECT_FALSE(screen_shows(test, "Device I/O error"));
  EXPECT_FALSE(screen_shows(test, PROMPT));
  EXPECT_EQ(test.presenter->give_backs, 1);
}

TEST_F(Signals, ASignalAtThePromptEndsTheWait) {
  TestProcess test;
  console_startup(*test);
  take_over_terminating_signals(*test);
  test->run.current_message = message::BREAK;
  // The prompt's wait sees the signal instead of a key.
  struct RaiseOnWait : testing::ScriptedPresenter {
    void wait_for_input(Machine&, std::chrono::milliseconds) override {
      ++waits;
      raise(SIGTERM);
    }
  };
  auto presenter = std::make_unique<RaiseOnWait>();
  // Ownership moves to the machine on the next line; this pointer is kept to read the counters
  // afterwards.
  RaiseOnWait* raw = presenter.get();
  test->machine.presenter = std::move(presenter);
  // The code passed in comes back, not 128 + SIGTERM, because the end was already under way; the
  // signal stays recorded.
  EXPECT_EQ(exit_code_of([&] { terminate_program(*test, 0); }), 0);
  EXPECT_EQ(raw->waits, 1u);
  EXPECT_EQ(raw->give_backs, 1);
  EXPECT_EQ(test->machine.pending_signal.load(), SIGTERM) << "the frame re-raises it";
}

}  // namespace
}  // namespace vortanex
