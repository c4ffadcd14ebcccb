// Lines accounted at once (a guarded step's or frame's) against the same
// number of line starts: the service countdown, the services and the
// special keys they deliver.
#include <gtest/gtest.h>

#include <thread>

#include "console/screen_modes.h"
#include "runtime/line_accounting.h"
#include "runtime/line_check.h"
#include "sim/program_lines.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::TestProcess;

// Counts the services alone: a rest of the pace services the display too,
// and how many rests there are depends on how fast the lines ran.
class RestCountingPresenter : public testing::ScriptedPresenter {
 public:
  void rest(Machine&, std::chrono::steady_clock::time_point until) override { std::this_thread::sleep_until(until); }
};

struct Outcome {
  std::uint32_t countdown;
  std::uint64_t services;
  bool printer_echo;
  std::uint64_t lines_run;  // the machine's count of the lines since the start
};

struct Start {
  std::uint32_t countdown;
  std::uint32_t pace;
  bool echo_key_at_first_service;
};

template <typename RunLines>
Outcome run_from(const Start& start, RunLines run_lines) {
  TestProcess test;
  auto presenter = std::make_unique<RestCountingPresenter>();
  test.presenter = presenter.get();
  test->machine.presenter = std::move(presenter);
  console_startup(*test);
  test->special_keys.arm();
  begin_line(*test, Statement::update_x);  // hooks the special keys' filter in
  test->machine.lines_until_service = start.countdown;
  test->machine.countdown_lines = start.countdown;
  test->machine.lines_before_countdown = 0;
  test->machine.pace.lines_per_second = start.pace;
  test.presenter->services = 0;
  if (start.echo_key_at_first_service) {
    test.presenter->at_service(1, KeyEvent::named(Key::print_screen, false, true));  // Ctrl+PrtSc
  }
  run_lines(*test);
  return {test->machine.lines_until_service, test.presenter->services, test->console.printer_echo,
          test->machine.lines_run()};
}

TEST(LineAccounting, LeavesTheCountdownAsTheLineStartsDoAndServicesAtTheEnd) {
  constexpr std::uint32_t FAST = RunPace::FASTEST;  // batches of MAX_PACED_BATCH lines, a few microseconds each
  struct Case {
    const char* name;
    Start start;
    std::uint32_t lines;
  };
  const Case cases[] = {
      {"no line", {256, 0, false}, 0},
      {"within the countdown", {256, 0, false}, 255},
      {"the last line runs it out", {256, 0, false}, 256},
      {"one past it", {256, 0, false}, 257},
      {"a step of 15 stars from a short countdown", {3, 0, false}, 3002},
      {"many services' worth", {100, 0, false}, 256 * 40 + 17},
      {"exactly a number of services", {10, 0, false}, 10 + 256 * 5},
      {"a request delivered by the service", {7, 0, true}, 3002},
      {"a limited pace: every batch", {5, FAST, false}, 3 * MAX_PACED_BATCH + 11},
      {"a limited pace, within the countdown", {5000, FAST, false}, 3002},
  };
  for (const Case& c : cases) {
    const Outcome by_line_starts = run_from(c.start, [&](Process& p) {
      for (std::uint32_t k = 0; k < c.lines; ++k) begin_line(p, Statement::update_x);
    });
    const Outcome accounted = run_from(c.start, [&](Process& p) { account_lines(p, c.lines); });
    EXPECT_EQ(accounted.countdown, by_line_starts.countdown) << c.name;
    EXPECT_EQ(accounted.printer_echo, by_line_starts.printer_echo) << c.name;
    EXPECT_EQ(by_line_starts.lines_run, c.lines) << c.name << ": every line start counted";
    EXPECT_EQ(accounted.lines_run, c.lines) << c.name << ": every accounted line counted";
    if (c.start.pace == RunPace::UNLIMITED) {
      EXPECT_EQ(accounted.services, by_line_starts.services > 0 ? 1u : 0u) << c.name << ": once, at the end";
    } else {
      EXPECT_EQ(accounted.services, by_line_starts.services) << c.name << ": the pace keeps every batch";
    }
  }
}

TEST(LineAccounting, APendingEventStopsLinesFromWaiting) {
  TestProcess test;
  EXPECT_TRUE(line_starts_may_wait(*test));
  test->special_keys.arm();  // the first line start has an event to take
  EXPECT_FALSE(line_starts_may_wait(*test));
}

}  // namespace
}  // namespace vortanex
