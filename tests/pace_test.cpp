// The pace of the line starts, the pace keys' steps, the run's progress as a
// display's title, and the held last screen at the end of the run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <vector>

#include "console/screen_modes.h"
#include "console/text_console.h"
#include "platform/progress_title.h"
#include "runtime/keyboard_filter.h"
#include "runtime/line_check.h"
#include "runtime/pacing.h"
#include "runtime/startup.h"
#include "runtime/termination.h"
#include "sim/program_lines.h"
#include "support/files.h"
#include "support/process_end.h"
#include "support/whole_run.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::exit_code_of;
using testing::read_file;
using testing::TestProcess;

TEST(RunPace, PaceKeysStepAndComeBack) {
  struct Case {
    const char* name;
    std::uint32_t start;
    // A pointer to member function lets one table drive all three keys; the loop calls it on the
    // case's own object as (pace.*c.key)().
    void (RunPace::*key)();
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"faster doubles", 60000, &RunPace::faster, 120000},
      {"faster stops at the fastest", RunPace::FASTEST - 1, &RunPace::faster, RunPace::FASTEST},
      {"faster from no limit stays", RunPace::UNLIMITED, &RunPace::faster, RunPace::UNLIMITED},
      {"slower halves", 60000, &RunPace::slower, 30000},
      {"slower stops at one line a second", 1, &RunPace::slower, 1},
      {"slower from no limit: the pace before", RunPace::UNLIMITED, &RunPace::slower, RunPace::DISPLAY_DEFAULT},
      {"no limit", 60000, &RunPace::toggle_unlimited, RunPace::UNLIMITED},
      {"no limit again: the pace before", RunPace::UNLIMITED, &RunPace::toggle_unlimited, RunPace::DISPLAY_DEFAULT},
  };
  for (const Case& c : cases) {
    // A new object for each case, with the pace written straight into the field. A case that
    // starts at UNLIMITED has therefore no earlier pace to go back to, and DISPLAY_DEFAULT is
    // expected in its place.
    RunPace pace;
    pace.lines_per_second = c.start;
    (pace.*c.key)();
    EXPECT_EQ(pace.lines_per_second, c.expected) << c.name;
  }
  // Here both presses act on one object, so the first toggle has to remember 1000 for the second
  // to restore.
  RunPace pace;
  pace.lines_per_second = 1000;
  pace.toggle_unlimited();
  pace.toggle_unlimited();
  EXPECT_EQ(pace.lines_per_second, 1000u) << "as fast as possible and back to where it was";
}

TEST(RunPace, BatchesAreAFewMillisecondsOfLines) {
  EXPECT_EQ(paced_batch_lines(1), 1u) << "at least one line";
  // With batches of 5 ms, 199 lines a second is 0.995 of a line and still gives one; 60,000 a
  // second gives 60,000 * 0.005 = 300. A batch of zero lines would never advance the program.
  EXPECT_EQ(paced_batch_lines(199), 1u);
  EXPECT_EQ(paced_batch_lines(60000), 300u);
  EXPECT_EQ(paced_batch_lines(RunPace::FASTEST), MAX_PACED_BATCH);
}

// A presenter that records the program's rests and can act during one.
class RestingPresenter : public testing::ScriptedPresenter {
 public:
  void rest(Machine& machine, Clock::time_point until) override {
    // Recorded before either branch, so deadlines.size() counts the rests that during_rest cuts
    // short as well as those the base class carries out.
    deadlines.push_back(until);
    if (during_rest) {
      during_rest(machine);  // input arrived: the rest ends at once
      return;
    }
    ScriptedPresenter::rest(machine, until);
  }
  void wait_for_input(Machine& machine, std::chrono::milliseconds timeout) override {
    // The flag is read before the base class handles the wait, because the key that ends the wait
    // may also end the pause.
    paused_at_waits.push_back(machine.progress.paused);
    ScriptedPresenter::wait_for_input(machine, timeout);
  }
  // Returns at once and does not call the base class. The screen mode and the give-back count are
  // copied at this moment because ending the program goes on to change both.
  void hold(Machine& machine) override {
    ++holds;
    mode_when_held = machine.screen.mode;
    gave_back_before_hold = give_backs > 0;
  }
  std::vector<Clock::time_point> deadlines;
  std::function<void(Machine&)> during_rest;
  std::vector<bool> paused_at_waits;
  int holds = 0;
  // Stays -1 until hold() runs, so a hold that never came cannot pass for one in a real screen
  // mode.
  int mode_when_held = -1;
  bool gave_back_before_hold = false;
};

// A started console process whose machine owns a RestingPresenter. The presenter member here and
// test.presenter only point at it, so they are valid no longer than the machine keeps it.
struct PacedProcess {
  TestProcess test;
  RestingPresenter* presenter = nullptr;
  PacedProcess() {
    auto resting = std::make_unique<RestingPresenter>();
    // Both plain pointers are taken before the move below, which leaves the unique_ptr empty.
    presenter = resting.get();
    test.presenter = resting.get();
    test->machine.presenter = std::move(resting);
    console_startup(*test);
  }
  void run_lines(int lines) {
    // Only the start of each line is run, with none of the simulation's work, so the times
    // measured in these tests come from the pacing and the service of the lines.
    for (int i = 0; i < lines; ++i) begin_line(*test, Statement::update_x);
  }
};

TEST(Pacing, WithoutALimitTheLinesNeverRest) {
  PacedProcess p;
  // At 256 lines to a service this passes about 39 services, and a rest at any one of them would
  // leave a deadline behind.
  p.run_lines(10'000);
  EXPECT_TRUE(p.presenter->deadlines.empty());
  EXPECT_LE(p.test->machine.lines_until_service, Machine::LINES_PER_SERVICE);
}

TEST(Pacing, LimitedLinesRestInBatchesOfTheirTime) {
  PacedProcess p;
  p.test->machine.pace.lines_per_second = 20'000;  // batches of 100 lines, 5 ms each
  const Clock::time_point start = Clock::now();
  p.run_lines(2'000);
  const auto took = Clock::now() - start;
  const std::vector<Clock::time_point>& d = p.presenter->deadlines;
  ASSERT_FALSE(d.empty());
  // A deadline is never sooner than one batch after the one before (a late
  // program starts a new schedule, which only moves it later).
  for (std::size_t i = 1; i < d.size(); ++i) {
    // The same deadline may appear twice in a row; only a move to a new one has to be a whole
    // batch or more.
    if (d[i] != d[i - 1]) {
      EXPECT_GE(d[i] - d[i - 1], PACE_BATCH_TIME) << i;
    }
  }
  // The first service comes after the usual 256 lines; from there on the
  // 1744 lines need 17 batches, the first of them at once.
  EXPECT_GE(took, 16 * PACE_BATCH_TIME);
  // Under a limit the count to the next service follows the pace: at most 20,000 * 0.005 = 100
  // lines here, not the usual 256.
  EXPECT_LE(p.test->machine.lines_until_service, paced_batch_lines(20'000));
}

TEST(Pacing, ASpecialKeyEndsTheRestAtOnce) {
  PacedProcess p;
  // The first 256 lines pass before the first service, so of the 300 lines run below 44 would be
  // left to rest for, about 44 seconds. That keeps the 3 s bound well clear of a break noticed
  // late.
  p.test->machine.pace.lines_per_second = 1;  // a second for every line
  p.test->special_keys.arm();
  p.presenter->during_rest = [](Machine& machine) {
    machine.keyboard.deliver(KeyEvent::named(Key::scroll_lock, false, true));  // Ctrl+Break
  };
  // Typed ahead, since the prompt is answered inside the same call that ends the run.
  p.presenter->type("y");  // answers "Hit any key to return to system"
  const Clock::time_point start = Clock::now();
  // The break ends the process from within begin_line, so run_lines does not come back;
  // exit_code_of turns that end into a value to compare.
  EXPECT_EQ(exit_code_of([&] { p.run_lines(300); }), 0) << "the break ends the run";
  EXPECT_LT(Clock::now() - start, 3s) << "not after the seconds the lines would take";
  EXPECT_EQ(p.test->run.current_message, message::BREAK);
}

TEST(Pacing, AChangedPaceEndsTheRestAndTakesEffect) {
  PacedProcess p;
  p.test->machine.pace.lines_per_second = 1;
  // The callback stays set, so a second rest would switch the limit on again and add a deadline. A
  // single entry shows that the new pace was used from the first rest on.
  p.presenter->during_rest = [](Machine& machine) { machine.pace.toggle_unlimited(); };
  const Clock::time_point start = Clock::now();
  p.run_lines(3'000);
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_EQ(p.presenter->deadlines.size(), 1u) << "no more rests once there is no limit";
}

TEST(Pacing, ATerminatingSignalEndsTheRest) {
  PacedProcess p;
  p.test->machine.pace.lines_per_second = 1;
  // The signal is stored as pending and not raised, so the test program itself is not terminated;
  // the paced line has to find it when the rest returns.
  p.presenter->during_rest = [](Machine& machine) { machine.pending_signal.store(SIGTERM); };
  EXPECT_TRUE(exit_code_of([&] { p.run_lines(300); })) << "the run ends";
  EXPECT_EQ(p.presenter->deadlines.size(), 1u);
}

// Replies typed ahead (here from a redirected standard input) cost the
// lines that act on them, not a batch of the pace each: the 15-star
// dialogue's 665 bytes once took 665 batches, 3.3 s, before the first step.
TEST(Pacing, TypedAheadRepliesCostOnlyTheirLines) {
  // Set up without PacedProcess, whose constructor already runs console_startup: here
  // runtime_startup does the whole start, and the redirected input must be in place before it.
  TestProcess test;
  auto resting = std::make_unique<RestingPresenter>();
  RestingPresenter& presenter = *resting;
  test.presenter = resting.get();
  test->machine.presenter = std::move(resting);
  test.redirect_input(read_file(std::string(VORTANEX_TEST_DATA) + "/../../examples/fifteen_stars.txt"));
  test->machine.pace.lines_per_second = RunPace::DISPLAY_DEFAULT;
  std::size_t rests_in_dialogue = 0;
  test->hooks.after_dialogue = [&] {
    // Counted as the dialogue ends, before the run's own lines can add rests.
    rests_in_dialogue = presenter.deadlines.size();
    test->machine.pace.lines_per_second = RunPace::UNLIMITED;  // the run itself is not under test
  };
  EXPECT_EQ(runtime_startup(*test), 0);
  EXPECT_EQ(test->program.run.n, Real{15});
  // At 5 ms a batch, less than 300 ms means at most 59 rests for the whole dialogue.
  EXPECT_LT(rests_in_dialogue * PACE_BATCH_TIME, 300ms) << rests_in_dialogue << " rests";
}

TEST(Progress, ThePauseIsRecordedForTheTitle) {
  PacedProcess p;
  p.test->special_keys.arm();
  begin_line(*p.test, Statement::update_x);  // hooks the special keys' filter in
  p.test->machine.keyboard.deliver(KeyEvent::named(Key::num_lock, false, true));  // Ctrl+Num Lock
  // Queued before the next line begins, because the pause waits for its key inside that
  // begin_line; a pause with no key waiting would have nothing to end it.
  p.presenter->type("a");  // resumes
  begin_line(*p.test, Statement::update_x);
  EXPECT_EQ(p.presenter->paused_at_waits, std::vector<bool>{true}) << "paused while the program stood still";
  EXPECT_FALSE(p.test->machine.progress.paused) << "resumed";
}

TEST(ProgressTitle, NamesTimeLengthPassAndPace) {
  Machine machine;
  EXPECT_EQ(progress_title(machine, false), "vortanex") << "during the dialogue";
  EXPECT_EQ(progress_title(machine, true), "vortanex: press a key to close") << "a run that ended in the dialogue";
  machine.progress.started = true;
  machine.progress.years = 1.5f;
  machine.progress.run_length = 3;
  machine.progress.pass = 1500;
  machine.pace.lines_per_second = 60000;
  EXPECT_EQ(progress_title(machine, false), "vortanex 50% - 1.500 of 3 years, pass 1500 - 60000 lines/s");
  EXPECT_EQ(progress_title(machine, false, 31s), "vortanex 50% 0:31 left - 1.500 of 3 years, pass 1500 - 60000 lines/s");
  // These 22 characters are the name, the percentage and the time left. They come first in the
  // title so that cutting off its end loses only the details.
  EXPECT_EQ(progress_title(machine, false, 31s).substr(0, 22), "vortanex 50% 0:31 left") << "what a status bar keeps";
  machine.pace.lines_per_second = RunPace::UNLIMITED;
  EXPECT_EQ(progress_title(machine, false), "vortanex 50% - 1.500 of 3 years, pass 1500 - no speed limit");
  machine.progress.paused = true;
  // A time left is passed in, but the pause takes its place and the pace is dropped as well.
  EXPECT_EQ(progress_title(machine, false, 31s), "vortanex 50% paused - 1.500 of 3 years, pass 1500");
  // The pause is still set here: the end of the run takes precedence over it.
  EXPECT_EQ(progress_title(machine, true), "vortanex: press a key to close - 1.500 of 3 years, pass 1500");
  machine.progress.paused = false;
  machine.progress.years = 3.001f;
  EXPECT_EQ(progress_title(machine, false).substr(0, 14), "vortanex 100% ") << "past the length: all of it";
}

TEST(ProgressTitle, ClockTexts) {
  // Hours appear only from one hour on: 725 s is 12 * 60 + 5, and 3723 s is 3600 + 2 * 60 + 3. A
  // negative time reads as zero.
  const std::pair<std::chrono::seconds, const char*> cases[] = {
      {0s, "0:00"}, {31s, "0:31"}, {60s, "1:00"}, {725s, "12:05"}, {3723s, "1:02:03"}, {-5s, "0:00"},
  };
  for (const auto& [time, text] : cases) EXPECT_EQ(clock_text(time), text) << time.count();
}

// The time left from the run's speed since the pace last changed: none for
// the first seconds, nor while paused; a pace change starts over.
TEST(ProgressTitle, TheTimeLeftFollowsTheRunsSpeed) {
  Machine machine;
  machine.progress.started = true;
  machine.progress.run_length = 10;
  machine.pace.lines_per_second = 60000;
  TimeLeftEstimate estimate;
  // An hour past the clock's epoch, so no time used here equals a default time point. The times
  // are made up and nothing sleeps, which makes the expected seconds exact.
  const Clock::time_point t0 = Clock::time_point{} + 1h;
  const auto at = [&](double years, Clock::duration since_start) {
    machine.progress.years = years;
    return estimate.at(machine, t0 + since_start);
  };
  EXPECT_EQ(at(0, 0s), std::nullopt) << "the start";
  EXPECT_EQ(at(0.5, 2s), std::nullopt) << "too soon to say";
  EXPECT_EQ(at(1, 4s), 36s) << "a year in 4 s, 9 years to go";
  EXPECT_EQ(at(5, 20s), 20s);
  machine.pace.lines_per_second = 120000;
  EXPECT_EQ(at(5, 21s), std::nullopt) << "a new pace: measured anew";
  // Measured from year 5 at 21 s, where the pace changed. Counted from the start, 7 years in 25 s
  // would give almost 11 s for the last 3.
  EXPECT_EQ(at(7, 25s), 6s) << "2 years in 4 s, 3 to go";
  machine.progress.paused = true;
  EXPECT_EQ(at(7, 30s), std::nullopt) << "paused";
  machine.progress.paused = false;
  EXPECT_EQ(at(7, 40s), std::nullopt) << "resumed: measured anew";
  // Measured from the resumption at 40 s: one year in 4 s, two to go. The time spent paused does
  // not count as slow running.
  EXPECT_EQ(at(8, 44s), 8s);
}

TEST(ProgressTitle, TheDialogueShowsTheProgramsName) {
  Machine machine;
  TitlePacer pacer;
  EXPECT_EQ(pacer.due(machine, false, Clock::time_point{} + 1h), "vortanex") << "the first title is sent";
}

TEST(ProgressTitle, AFewTimesASecondAndOnlyWhenChanged) {
  Machine machine;
  machine.progress.started = true;
  TitlePacer pacer;
  const Clock::time_point t0 = Clock::time_point{} + 1h;
  // An empty string from due() means there is nothing to send now; any other result is the title
  // to show.
  EXPECT_NE(pacer.due(machine, false, t0), "");
  machine.progress.pass = 1;
  EXPECT_EQ(pacer.due(machine, false, t0 + 10ms), "") << "too soon";
  EXPECT_NE(pacer.due(machine, false, t0 + TitlePacer::INTERVAL), "");
  EXPECT_EQ(pacer.due(machine, false, t0 + 2 * TitlePacer::INTERVAL), "") << "unchanged";
  machine.progress.paused = true;
  pacer.hurry();
  EXPECT_NE(pacer.due(machine, false, t0 + 2 * TitlePacer::INTERVAL + 1ms).find("paused"), std::string::npos);
  machine.progress.paused = false;
  machine.progress.run_length = 10;
  machine.progress.years = 1;
  (void)pacer.due(machine, false, t0 + 10s);
  machine.progress.years = 2;
  // The pacer keeps its own estimate, measured from the call at 10 s: one year in 5 s leaves 8
  // years, or 40 s. The pause is cleared before that call, since a paused run gives no estimate.
  EXPECT_NE(pacer.due(machine, false, t0 + 15s).find("vortanex 20% 0:40 left - "), std::string::npos)
      << "the estimate in the title";
}

struct HoldCase {
  const char* name;
  bool hold_asked;
  MessageNumber message;
  bool console;  // both streams the console: a report gets the prompt
  bool signalled;
  bool held;
};

// The screen is held when that was asked for, no signal is pending and no prompt has already
// waited for a key. Each row that is not held breaks just one of these conditions.
const HoldCase HOLD_CASES[] = {
    {"normal_end", true, 0, true, false, true},
    {"not_asked", false, 0, true, false, false},
    {"report_without_prompt", true, error::OVERFLOW, false, false, true},
    {"report_with_prompt_already_waited", true, error::OVERFLOW, true, false, false},
    {"signal", true, 0, true, true, false},
};

class Hold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(Hold, KeepsTheLastScreenBeforeTheDisplayIsGivenBack) {
  const HoldCase& c = GetParam();
  PacedProcess p;
  Process& process = *p.test;
  process.machine.last_screen = c.hold_asked ? Machine::LastScreen::held : Machine::LastScreen::given_back;
  process.run.input_not_console = !c.console;
  process.run.output_not_console = !c.console;
  if (c.signalled) process.machine.pending_signal.store(SIGTERM);
  set_screen_mode(process, 12);
  // Set by hand, as no program line has drawn anything in this test.
  process.run.display_used = true;
  process.run.current_message = c.message;
  // Queued for every row, though only the report on the console asks for a key.
  p.presenter->type("y");  // for a prompt
  EXPECT_EQ(exit_code_of([&] { terminate_program(process, 0); }), 0);
  EXPECT_EQ(p.presenter->holds, c.held ? 1 : 0);
  if (c.held) {
    EXPECT_EQ(p.presenter->mode_when_held, 12) << "the picture, not the text mode it returns to";
    EXPECT_FALSE(p.presenter->gave_back_before_hold);
  }
  // Held or not, the display is given back exactly once.
  EXPECT_EQ(p.presenter->give_backs, 1);
}

// The row's name becomes the end of the test's name, where GoogleTest accepts only letters, digits
// and underscores, without duplicates.
INSTANTIATE_TEST_SUITE_P(Ends, Hold, ::testing::ValuesIn(HOLD_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pacing, AWholeRunAtAPaceGivesTheSameRun) {
  // The pace changes when the lines run, never what they do.
  const auto run_at = [](std::uint32_t pace) {
    // A new process for each run, so the second starts with nothing left over from the first.
    TestProcess test;
    test.redirect_input("0.01\r\n0.5\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n3E-6\r\nQUIT,0\r\n");
    test->machine.pace.lines_per_second = pace;
    return testing::run_whole_program(test);
  };
  const testing::WholeRun fast = run_at(RunPace::UNLIMITED);
  const testing::WholeRun paced = run_at(500'000);
  EXPECT_EQ(paced.exit_code, fast.exit_code);
  EXPECT_EQ(paced.times, fast.times);
  EXPECT_EQ(paced.final_pixels, fast.final_pixels);
  // Guards the comparisons above: two runs that both stopped before the first pass would also be
  // equal.
  EXPECT_GT(paced.passes, 0u);
}

}  // namespace
}  // namespace vortanex
