// The process frame around the whole program: what start-up takes over and
// the end gives back, and the special keys and signals during a real run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "runtime/break_checking.h"
#include "support/process_end.h"
#include "support/whole_run.h"

namespace vortanex {
namespace {

using testing::TestProcess;

// Runs the whole program from its typed replies to its end and compares what is left with what was
// there before: display mode, keyboard filter, signal handling. The scripted presenter feeds the
// start-up dialogue, then the after_pass hook acts in the middle of the run loop with a key or a
// signal. Because the end clears the screen, a second hook copies it just before the display is
// given back. Replies and hooks must be in place before run_process, which returns the exit code
// when all is over. The last test needs no program run and works on a pseudo-terminal.
constexpr KeyEvent CTRL_BREAK = KeyEvent::named(Key::scroll_lock, false, true);
constexpr KeyEvent CTRL_NUM_LOCK = KeyEvent::named(Key::num_lock, false, true);
constexpr KeyEvent CTRL_C = KeyEvent{3, Key::none, false, true, false};

// Two stars, dt 0.01 for 2 years: about 200 passes.
constexpr const char* TWO_STARS[] = {"0.01", "2", "0,0", "0,0", "1", "1,0", "0,6.2831853", "0.001", "QUIT,0"};

// Each reply needs its own carriage return to be entered. Keys queued after this call are left
// over when the dialogue is done, so they reach a prompt or a pause later on.
void type_replies(TestProcess& test) {
  for (const char* reply : TWO_STARS) {
    test.presenter->type(reply);
    test.presenter->type("\r");
  }
}

// A key pressed while the run loop runs, after its third pass.
void press_during_run(TestProcess& test, KeyEvent key) {
  // The key is copied, as the parameter is gone by the time the hook runs, while the process is
  // held by reference and must outlive the run. The assignment replaces an earlier after_pass
  // hook.
  test->hooks.after_pass = [key, &p = *test](std::uint64_t pass) {
    if (pass == 3) p.machine.keyboard.deliver(key);
  };
}

// Uses a fresh process without hooks, so its pass count is the measure for a run that was paused
// and resumed.
std::uint64_t passes_of_an_undisturbed_run() {
  TestProcess test;
  type_replies(test);
  return testing::run_whole_program(test).passes;
}

// What the screen showed just before the display was given back.
struct LastScreen {
  // No real mode, so a hook that did not run cannot pass for mode 12.
  int mode = -1;
  std::string row1, row2;
};

// Both arguments are captured by reference and must live until the run has ended.
void watch_last_screen(TestProcess& test, LastScreen& seen) {
  test->hooks.before_display_given_back = [&test, &seen, &p = *test] {
    seen.mode = p.machine.screen.mode;
    seen.row1 = test.row(1);
    seen.row2 = test.row(2);
  };
}

// Reads the signal's handling when made and puts it back when destroyed, so a failed test does not
// pass a changed handler on to the next. Declare it before the TestProcess: it is then destroyed
// after it and has the last word.
struct SavedDisposition {
  int signal_number;
  struct sigaction before {};
  explicit SavedDisposition(int s) : signal_number(s) { sigaction(s, nullptr, &before); }
  ~SavedDisposition() { sigaction(signal_number, &before, nullptr); }
  bool unchanged() const {
    struct sigaction now {};
    sigaction(signal_number, nullptr, &now);
    // Compares the handler alone, not the mask or the flags.
    return now.sa_handler == before.sa_handler;
  }
};

TEST(RuntimeFrame, NormalEndGivesEverythingBackAndWaitsForNothing) {
  SavedDisposition term(SIGTERM);
  TestProcess test;
  type_replies(test);
  // Counted before the run, which uses the script up. One wait for each key means that nothing
  // waited after the last reply.
  const std::uint64_t keys = test.presenter->script.size();
  EXPECT_EQ(testing::run_process(test), 0);
  EXPECT_EQ(test.presenter->waits, keys) << "no key wait after the last reply";
  EXPECT_EQ(test->machine.screen.mode, 0);
  EXPECT_EQ(test.row(1), "") << "the start-up mode, cleared";
  EXPECT_FALSE(test->machine.keyboard.filter_hooked());
  EXPECT_TRUE(term.unchanged());
  EXPECT_EQ(test.presenter->give_backs, 1);
  // The bell belongs to the end of a completed run: one here, none after a break.
  EXPECT_EQ(test.presenter->bells, 1u);
  EXPECT_TRUE(test->special_keys.armed);
}

TEST(RuntimeFrame, BreakInTheRunLoopOnTheConsole) {
  TestProcess test;
  type_replies(test);
  press_during_run(test, CTRL_BREAK);
  test.presenter->press(CTRL_BREAK);  // at the prompt: no answer
  // The dialogue takes the replies first, so these two keys are left for the prompt. Ctrl-Break
  // does not answer it and x does; the empty script below shows that both were read.
  test.presenter->type("x");
  LastScreen seen;
  watch_last_screen(test, seen);
  EXPECT_EQ(testing::run_process(test), 0);
  EXPECT_EQ(seen.mode, 12);
  EXPECT_EQ(seen.row1, "*Break*") << "at the top left, where the cursor stands";
  EXPECT_EQ(seen.row2, "Hit any key to return to system");
  EXPECT_TRUE(test.presenter->script.empty());
  EXPECT_EQ(test->machine.screen.mode, 0);
  EXPECT_EQ(test.presenter->bells, 0u) << "the run did not reach its end";
}

TEST(RuntimeFrame, BreakInTheRunLoopWithOutputRedirected) {
  TestProcess test(/*output_is_console=*/false);
  type_replies(test);
  press_during_run(test, CTRL_BREAK);
  const std::uint64_t keys = test.presenter->script.size();
  EXPECT_EQ(testing::run_process(test), 0);
  const std::string& out = test.stdout_bytes;
  // Stops the test here on a shorter output, where size minus 7 would wrap round and substr would
  // throw.
  ASSERT_GE(out.size(), 7u);
  // The output ends with the message itself, without even a line break after it.
  EXPECT_EQ(out.substr(out.size() - 7), "*Break*");
  EXPECT_EQ(out.find("Hit any key"), std::string::npos);
  EXPECT_EQ(test.presenter->waits, keys) << "no wait after the break";
}

TEST(RuntimeFrame, CtrlCInTheRunLoopHasNoEffect) {
  TestProcess test;
  type_replies(test);
  press_during_run(test, CTRL_C);
  EXPECT_EQ(testing::run_process(test), 0);
  // The run stops once its time has passed the 2 years asked for, so a greater t shows that it was
  // not cut short.
  EXPECT_GT(test->program.run.t, Real{2}) << "the run went on to its end";
  EXPECT_EQ(test.presenter->bells, 1u);
}

TEST(RuntimeFrame, PauseHoldsTheRunUntilALetterThenItFinishes) {
  TestProcess test;
  type_replies(test);
  test.presenter->press(CTRL_NUM_LOCK);  // while paused: nothing
  test.presenter->type("p");             // resumes, and reaches nobody
  std::uint64_t passes = 0;
  bool paused_after_pass_3 = false;
  // Sets the hook itself instead of using press_during_run, because there is one after_pass hook
  // and it must also watch pass 4 and keep the last pass number.
  test->hooks.after_pass = [&, &p = *test](std::uint64_t pass) {
    if (pass == 3) p.machine.keyboard.deliver(CTRL_NUM_LOCK);
    if (pass == 4) paused_after_pass_3 = test.presenter->script.empty();
    passes = pass;
  };
  EXPECT_EQ(testing::run_process(test), 0);
  EXPECT_TRUE(paused_after_pass_3) << "pass 4 came only after both keys";
  EXPECT_EQ(passes, passes_of_an_undisturbed_run()) << "the run went on to its end";
  EXPECT_EQ(test.presenter->bells, 1u);
}

TEST(RuntimeFrame, TerminatingSignalEndsTheRunWithoutPrompt) {
  SavedDisposition term(SIGTERM);
  TestProcess test;
  type_replies(test);
  test->hooks.after_pass = [](std::uint64_t pass) {
    // raise returns after the handler has run, so the signal is already noted when the loop goes
    // on.
    if (pass == 3) raise(SIGTERM);
  };
  LastScreen seen;
  watch_last_screen(test, seen);
  // The shell's convention for a death by signal: with SIGTERM as 15 the code is 143.
  EXPECT_EQ(testing::run_process(test), 128 + SIGTERM);
  EXPECT_EQ(test->machine.pending_signal.load(), SIGTERM);
  EXPECT_EQ(seen.mode, 12) << "the snapshot hook still runs";
  EXPECT_EQ(seen.row2, "");
  EXPECT_EQ(test->machine.screen.mode, 0);
  EXPECT_TRUE(term.unchanged());
  EXPECT_EQ(test.presenter->give_backs, 1);
}

TEST(RuntimeFrame, ConsoleFlagsComeFromTheStreams) {
  TestProcess test(/*output_is_console=*/false);
  // One reply and then the end of the input: the next question fails. It belongs to the dialogue,
  // so the report names no line.
  test.redirect_input("0.5\r\n");
  EXPECT_EQ(testing::run_process(test), 0);
  EXPECT_TRUE(test->run.input_not_console);
  EXPECT_TRUE(test->run.output_not_console);
  EXPECT_NE(test.stdout_bytes.find("Input past end of file in module VORTANEX"), std::string::npos)
      << test.stdout_bytes;
}

TEST(RuntimeFrame, AFailureWhileGivingBackStillGivesEverythingBackOnce) {
  SavedDisposition term(SIGTERM);
  TestProcess test(/*output_is_console=*/false);
  type_replies(test);
  int hook_calls = 0;
  test->hooks.before_display_given_back = [&hook_calls] {
    ++hook_calls;
    // The error comes up while the end is already under way. It must neither start the giving back
    // again nor stop the steps that remain.
    raise_runtime_error(error::DEVICE_IO_ERROR);
  };
  EXPECT_EQ(testing::run_process(test), 0);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(test.stdout_bytes.find("Device I/O error"), std::string::npos) << "no second report";
  EXPECT_EQ(test->machine.screen.mode, 0);
  EXPECT_FALSE(test->machine.keyboard.filter_hooked());
  EXPECT_TRUE(term.unchanged());
  EXPECT_EQ(test.presenter->give_backs, 1);
}

TEST(BreakChecking, TheTerminalsSignalKeysAreOffForTheRunAndBackAfter) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // The terminal side can be opened only after grantpt and unlockpt. O_NOCTTY keeps it from
  // becoming the test's controlling terminal.
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const auto signal_keys_on = [terminal] {
    termios settings{};
    tcgetattr(terminal, &settings);
    return (settings.c_lflag & ISIG) != 0;
  };
  // Starting with the keys off as well shows that the earlier setting is restored, not simply
  // switched on.
  for (const bool initially_on : {true, false}) {
    termios settings{};
    tcgetattr(terminal, &settings);
    settings.c_lflag = initially_on ? (settings.c_lflag | ISIG) : (settings.c_lflag & ~static_cast<tcflag_t>(ISIG));
    tcsetattr(terminal, TCSANOW, &settings);
    TestProcess test;
    test->run.break_checking.terminal_fd = terminal;
    take_over_break_checking(*test);
    EXPECT_FALSE(signal_keys_on());
    give_back_break_checking(*test);
    EXPECT_EQ(signal_keys_on(), initially_on);
  }
  close(terminal);
  close(master);
}

}  // namespace
}  // namespace vortanex
