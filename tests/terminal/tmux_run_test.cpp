// The whole program on a terminal: started under tmux, typed at with
// send-keys, read back with capture-pane; afterwards the terminal must be
// as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/files.h"
#include "support/tmux_session.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::TmuxSession;

class TmuxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (!testing::find_program(VORTANEX_BINARY)) GTEST_SKIP() << "the program is not built";
    dir_.emplace("vortanex-tmux");
  }

  // The program between two records of the terminal's settings; the pane
  // stays open afterwards so that it can be read.
  std::string command() const {
    const std::string d = testing::shell_quote(dir_->path());
    return "stty -a > " + d + "/before; " + testing::shell_quote(VORTANEX_BINARY) +
           " --display terminal; echo \"EXIT=$?\"; stty -a > " + d + "/after; echo settled; exec sleep 120";
  }
  void expect_terminal_restored(const TmuxSession& session) const {
    ASSERT_TRUE(session.wait_for("settled"));
    EXPECT_EQ(read_file(dir_->file("before")), read_file(dir_->file("after")));
    EXPECT_FALSE(read_file(dir_->file("before")).empty());
  }

  std::optional<testing::TempDir> dir_;
};

TEST_F(TmuxRun, DialogueEditingAndF10ThenANormalEnd) {
  TmuxSession session(command());
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ?"));
  EXPECT_EQ(session.capture()[0], "The Z Axis is Disabled!!!");
  // 0.0x, Backspace, 1: the time step 0.01.
  session.send_text("0.0x");
  session.send_keys({"BSpace"});
  session.send_text("1");
  ASSERT_TRUE(session.wait_for("YEARS ? 0.01"));
  session.send_keys({"Enter"});
  // A reply that is no number, then 0.1, Left, Insert, 0: the length 0.01.
  ASSERT_TRUE(session.wait_for("LENGTH OF RUN IN EARTH YEARS ?"));
  session.send_text("1x");
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for("Redo from start"));
  session.send_text("0.1");
  session.send_keys({"Left", "IC"});
  session.send_text("0");
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for("ENTER STAR COORDINATES X,Y?"));
  for (const char* reply : {"0,0", "0,0", "1"}) {
    session.send_text(reply);
    session.send_keys({"Enter"});
  }
  ASSERT_TRUE(session.wait_for("MASS OF STAR - SOLAR MASS = ONE? 1"));
  // F10 at the next position prompt ends the entry; the short run ends
  // with "DONE " and the program leaves.
  session.send_keys({"F10"});
  ASSERT_TRUE(session.wait_for("EXIT=0"));
  expect_terminal_restored(session);
  // The main screen is back: nothing of the program's screen is left on it.
  EXPECT_EQ(session.capture_text().find("ENTER STAR"), std::string::npos);
}

// Replies from a file: the title shows the run's progress, then that the
// last screen waits for a key on the terminal; the old title comes back.
TEST_F(TmuxRun, ProgressInTheTitleThenTheHeldScreen) {
  {
    std::ofstream replies(dir_->file("replies.txt"));
    replies << "0.01\r\n30\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n3E-6\r\nQUIT,0\r\n";
  }
  const std::string d = testing::shell_quote(dir_->path());
  TmuxSession session("printf '\\033]2;before the run\\033\\\\'; " + testing::shell_quote(VORTANEX_BINARY) +
                      " --display terminal --hold --speed 100000 < " + d + "/replies.txt > " + d +
                      "/stdout.txt; echo \"EXIT=$?\"; exec sleep 120");
  ASSERT_TRUE(session.started());
  const auto wait_for_title = [&](const std::string& part) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (session.pane_title().find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  };
  EXPECT_TRUE(wait_for_title(" of 30 years, pass ")) << session.pane_title();
  ASSERT_TRUE(wait_for_title("press a key to close")) << session.pane_title();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(session.capture_text().find("EXIT="), std::string::npos) << "held";
  session.send_text("q");
  ASSERT_TRUE(session.wait_for("EXIT=0"));
  EXPECT_EQ(session.pane_title(), "before the run");
  const std::string out = read_file(dir_->file("stdout.txt"));
  EXPECT_EQ(out.find('q'), std::string::npos) << "the key went nowhere";
  EXPECT_NE(out.find("DONE "), std::string::npos);
}

// The start-up queries leave no trace in tmux: no query that tmux takes
// for a title (the kitty graphics query); the dialogue's title is the
// program's name, and the title from before comes back at the end.
TEST_F(TmuxRun, TheDialogueIsTitledVortanexAndTheOldTitleComesBack) {
  TmuxSession session("printf '\\033]2;before the run\\033\\\\'; " + command());
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ?"));
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (session.pane_title() != "vortanex" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(session.pane_title(), "vortanex");
  session.send_keys({"C-c"});
  ASSERT_TRUE(session.wait_for("Hit any key to return to system"));
  session.send_text("x");
  ASSERT_TRUE(session.wait_for("EXIT=0"));
  EXPECT_EQ(session.pane_title(), "before the run");
}

// A pane enlarged while the picture is drawn: when tmux leaves the
// alternate screen it shrinks it to the old size first, and what that
// pushed up came back on the shell's screen as rows of picture (the
// picture is what the alternate screen holds at the end). With --no-hold
// nothing of it may stay.
TEST_F(TmuxRun, EnlargingThePaneDuringTheRunLeavesNothingBehind) {
  {
    std::ofstream replies(dir_->file("replies.txt"));
    replies << "0.001\r\n3\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n3.0035E-6\r\nQUIT,0\r\n";
  }
  const std::string d = testing::shell_quote(dir_->path());
  TmuxSession session("echo before the run; " + testing::shell_quote(VORTANEX_BINARY) + " --display terminal --no-hold < " + d +
                          "/replies.txt > /dev/null; echo \"EXIT=$?\"; exec sleep 120",
                      60, 20);
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("\u2580"));
  session.resize(100, 30);
  ASSERT_TRUE(session.wait_for("EXIT=0", std::chrono::seconds(30)));
  const std::vector<std::string> rows = session.capture();
  EXPECT_EQ(session.capture_text().find("\u2580"), std::string::npos) << session.capture_text();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], "before the run");
  EXPECT_EQ(rows[1], "EXIT=0");
}

// Replies from a file, standard output the terminal: the report is drawn
// on the picture, without the end-of-run prompt. The last screen stays on
// the shell's screen after the run, the picture (as half blocks) and the
// report as the display drew them, and the shell's next line below.
TEST_F(TmuxRun, TheLastScreenStaysOnTheShellsScreen) {
  const std::string examples = std::string(VORTANEX_SOURCE_DIR) + "/examples/";
  TmuxSession session(testing::shell_quote(VORTANEX_BINARY) + " --display terminal < " +
                      testing::shell_quote(examples + "comet_overflow.txt") + "; echo \"EXIT=$?\"; exec sleep 120");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("EXIT=0", std::chrono::seconds(20)));
  const std::vector<std::string> rows = session.capture();
  const auto report = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
    return row.find("Overflow in line 510 of module VORTANEX at address 1000:003B") != std::string::npos;
  });
  ASSERT_NE(report, rows.end()) << session.capture_text();
  EXPECT_NE(session.capture_text().find("\u2580"), std::string::npos) << "the picture";
  ASSERT_NE(report + 1, rows.end());
  EXPECT_EQ(*(report + 1), "EXIT=0") << "the prompt follows the kept screen";
}

// Replies from a file named on the command line are typed ahead: the
// keyboard stays the terminal's, so the run goes as if typed, with the
// time it has left in the title once it has gone a few seconds; Ctrl+C
// breaks it, the prompt waits for a key, and the last screen stays.
TEST_F(TmuxRun, RepliesFromAFileNamedOnTheCommandLine) {
  const std::string examples = std::string(VORTANEX_SOURCE_DIR) + "/examples/";
  TmuxSession session(testing::shell_quote(VORTANEX_BINARY) + " --display terminal " +
                      testing::shell_quote(examples + "fifteen_stars.txt") + "; echo \"EXIT=$?\"; exec sleep 120");
  ASSERT_TRUE(session.started());
  const auto title_has = [&](const std::string& part) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (session.pane_title().find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  };
  ASSERT_TRUE(title_has(" of 5 years, pass ")) << session.pane_title();
  ASSERT_TRUE(title_has(" left - ")) << session.pane_title();
  const std::string title = session.pane_title();
  EXPECT_TRUE(title.starts_with("vortanex ")) << title;
  EXPECT_NE(title.substr(0, 22).find(" left"), std::string::npos) << "in the first characters: " << title;
  session.send_keys({"C-c"});
  ASSERT_TRUE(session.wait_for("Hit any key to return to system"));
  session.send_text("x");
  ASSERT_TRUE(session.wait_for("EXIT=0"));
  EXPECT_NE(session.capture_text().find("*Break*"), std::string::npos) << session.capture_text();
}

TEST_F(TmuxRun, CtrlCBreaksARunThatNeverEnds) {
  TmuxSession session(command());
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ?"));
  // A time step of 0: the simulated time never passes the run length.
  for (const char* reply : {"0", "1", "0,0", "0,0", "1", "1,0", "0,6.28", "0.000001"}) {
    session.send_text(reply);
    session.send_keys({"Enter"});
  }
  ASSERT_TRUE(session.wait_for("SOLAR MASS = ONE? 0.000001"));
  session.send_keys({"F10"});
  // The picture is on (the prompts are gone); the run goes on until the
  // break.
  ASSERT_TRUE(session.wait_for("\u2580"));
  session.send_keys({"C-c"});
  ASSERT_TRUE(session.wait_for("Hit any key to return to system"));
  EXPECT_NE(session.capture_text().find("*Break*"), std::string::npos);
  session.send_text("x");
  ASSERT_TRUE(session.wait_for("EXIT=0"));
  expect_terminal_restored(session);
  // The report stays readable on the main screen.
  EXPECT_NE(session.capture_text().find("*Break*"), std::string::npos);
}

TEST_F(TmuxRun, CtrlCInAReplyBreaksToo) {
  TmuxSession session(command());
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ?"));
  session.send_text("12");
  session.send_keys({"Home", "C-c"});
  // The cursor went to the end of the reply first: "*Break*" follows it.
  ASSERT_TRUE(session.wait_for("? 12*Break*"));
  ASSERT_TRUE(session.wait_for("Hit any key to return to system"));
  session.send_text("x");
  ASSERT_TRUE(session.wait_for("EXIT=0"));
  expect_terminal_restored(session);
}

struct SignalCase {
  const char* name;
  const char* display;
  int signal;
  const char* status;  // what the shell reports
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

// Whether `condition` comes true within ten seconds.
bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

// A file's text, or nothing while no one has written it yet.
std::string text_so_far(const std::string& path) {
  try {
    return read_file(path);
  } catch (const std::runtime_error&) {
    return "";
  }
}

class TmuxSignal : public TmuxRun {
 protected:
  void TearDown() override {
    // A program that did not end is ended here, by its id.
    if (const std::string pid = program_id(); !pid.empty()) ::kill(std::stoi(pid), SIGKILL);
  }
  std::string program_id() const {
    if (!dir_) return "";  // skipped
    std::string pid = text_so_far(dir_->file("pid"));
    while (!pid.empty() && pid.back() == '\n') pid.pop_back();
    return pid;
  }
  void signal(int signal_number) const { ::kill(std::stoi(program_id()), signal_number); }
  // The program started by a shell that writes down its process id and
  // the pane's terminal first.
  std::string signalled_command(const std::string& display) const {
    const std::string d = testing::shell_quote(dir_->path());
    return "stty -a > " + d + "/before; tty > " + d + "/tty; sh -c 'echo $$ > " + dir_->file("pid") + "; exec " +
           VORTANEX_BINARY + " --display " + display + "'; echo \"EXIT=$?\"; stty -a > " + d +
           "/after; echo settled; exec sleep 120";
  }
  // The pane's terminal settings, read from outside.
  std::string pane_settings() const {
    std::string tty = text_so_far(dir_->file("tty"));
    while (!tty.empty() && tty.back() == '\n') tty.pop_back();
    return testing::run_shell("stty -a -F " + testing::shell_quote(tty) + " 2>&1").output;
  }
  // Waits until the program has switched the terminal's signal keys off
  // (the headless display shows nothing to wait for).
  bool wait_for_signal_keys_off() const {
    return eventually([this] { return pane_settings().find("-isig") != std::string::npos; });
  }
};

// A crash and a termination request while a reply is typed: the terminal
// is given back either way, on every display that changed it (the
// headless one switches the signal keys off while it runs).
class TmuxCrash : public TmuxSignal, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(TmuxCrash, TerminalIsGivenBack) {
  const SignalCase& c = GetParam();
  const bool terminal = std::string(c.display) == "terminal";
  TmuxSession session(signalled_command(c.display));
  ASSERT_TRUE(session.started());
  if (terminal) {
    ASSERT_TRUE(session.wait_for("TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ?"));
    session.send_text("0.5");
    ASSERT_TRUE(session.wait_for("YEARS ? 0.5"));
  } else {
    ASSERT_TRUE(wait_for_signal_keys_off());
    session.send_text("0.5");
  }
  const std::string pid = program_id();
  ASSERT_FALSE(pid.empty());
  ASSERT_EQ(::kill(std::stoi(pid), c.signal), 0) << "pid " << pid;
  ASSERT_TRUE(session.wait_for(std::string("EXIT=") + c.status));
  expect_terminal_restored(session);
  if (terminal) {
    EXPECT_EQ(session.capture_text().find("TIME INTERVAL"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, TmuxCrash,
                         ::testing::Values(SignalCase{"Segfault", "terminal", SIGSEGV, "139"},
                                           SignalCase{"Abort", "terminal", SIGABRT, "134"},
                                           SignalCase{"Terminate", "terminal", SIGTERM, "143"},
                                           SignalCase{"Hangup", "terminal", SIGHUP, "129"},
                                           SignalCase{"HeadlessSegfault", "headless", SIGSEGV, "139"},
                                           SignalCase{"HeadlessBusError", "headless", SIGBUS, "135"},
                                           SignalCase{"HeadlessFloatingPoint", "headless", SIGFPE, "136"},
                                           SignalCase{"HeadlessIllegal", "headless", SIGILL, "132"},
                                           SignalCase{"HeadlessAbort", "headless", SIGABRT, "134"},
                                           SignalCase{"HeadlessTerminate", "headless", SIGTERM, "143"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether `stty -a` shows the signal keys on.
bool signal_keys_on(const std::string& settings) {
  for (std::size_t at = settings.find("isig"); at != std::string::npos; at = settings.find("isig", at + 1)) {
    if (at == 0 || settings[at - 1] != '-') return true;
  }
  return false;
}

// Job control: the program is a job of an interactive shell, stopped and
// brought back with `fg`. While it is stopped the shell has the main
// screen; once continued the program has the terminal again, shows its
// whole screen, and Enter still finishes a reply.
class TmuxJobControl : public TmuxSignal {
 protected:
  // A shell with job control in the pane; the program started as its job.
  std::unique_ptr<TmuxSession> start_job(const std::string& display) const {
    auto session = std::make_unique<TmuxSession>("env PS1='READY>' bash --norc --noprofile -i");
    if (!session->started() || !session->wait_for("READY>")) return nullptr;
    const std::string d = testing::shell_quote(dir_->path());
    run(*session, "stty -a > " + d + "/before; tty > " + d + "/tty");
    run(*session, "sh -c 'echo $$ > " + dir_->file("pid") + "; exec " + VORTANEX_BINARY + " --display " + display + "'");
    return session;
  }
  // Brings the job back; its status follows once it ends.
  static void foreground(TmuxSession& session) { run(session, "fg; echo \"EXIT=$?\""); }
  static void run(TmuxSession& session, const std::string& command) {
    session.send_text(command);
    session.send_keys({"Enter"});
  }
  void record_settings_after(TmuxSession& session) const {
    // Typed at the shell, the command stands on the screen at once: the
    // word it prints must not be in it.
    run(session, "stty -a > " + testing::shell_quote(dir_->path()) + "/after; echo sett''led");
  }
  bool stopped() const {
    const std::string stat = text_so_far("/proc/" + program_id() + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'T';
  }
  void at_the_first_reply(TmuxSession& session) const {
    ASSERT_TRUE(session.wait_for("TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ?"));
    session.send_text("0.5");
    ASSERT_TRUE(session.wait_for("YEARS ? 0.5"));
  }
  // Stopped: the shell's prompt is on the main screen, where the command
  // that started the program still stands.
  void expect_the_shell_has_the_terminal(const TmuxSession& session) const {
    ASSERT_TRUE(session.wait_for("Stopped"));
    EXPECT_TRUE(stopped());
    EXPECT_NE(session.capture_text().find("tty > "), std::string::npos) << session.capture_text();
    EXPECT_EQ(session.capture_text().find("TIME INTERVAL"), std::string::npos) << session.capture_text();
  }
  // Back in the foreground: the whole screen again, the reply finished
  // with Enter, the next one broken; then the terminal is as it was.
  void expect_the_program_has_it_again(TmuxSession& session) const {
    ASSERT_TRUE(eventually([&] { return pane_settings().find("-icanon") != std::string::npos; })) << pane_settings();
    // Drawn anew: the shell's lines are gone.
    ASSERT_TRUE(eventually([&] {
      const std::string shown = session.capture_text();
      return shown.find("YEARS ? 0.5") != std::string::npos && shown.find("Stopped") == std::string::npos;
    })) << session.capture_text();
    EXPECT_EQ(session.capture()[0], "The Z Axis is Disabled!!!");
    session.send_keys({"Enter"});
    ASSERT_TRUE(session.wait_for("LENGTH OF RUN IN EARTH YEARS ?"));
    session.send_keys({"C-c"});
    ASSERT_TRUE(session.wait_for("Hit any key to return to system"));
    session.send_text("x");
    ASSERT_TRUE(session.wait_for("EXIT=0"));
    record_settings_after(session);
    expect_terminal_restored(session);
  }
};

TEST_F(TmuxJobControl, StopGivesTheTerminalBackAndContinueTakesItOverAgain) {
  const auto session = start_job("terminal");
  ASSERT_TRUE(session);
  at_the_first_reply(*session);
  ASSERT_FALSE(HasFatalFailure());
  signal(SIGTSTP);
  expect_the_shell_has_the_terminal(*session);
  ASSERT_FALSE(HasFatalFailure());
  foreground(*session);
  expect_the_program_has_it_again(*session);
}

// SIGSTOP cannot be seen coming: the program learns of it when it is
// continued, and takes the terminal over again from the shell.
TEST_F(TmuxJobControl, ContinueAfterAnUnseenStopTakesTheTerminalOverAgain) {
  const auto session = start_job("terminal");
  ASSERT_TRUE(session);
  at_the_first_reply(*session);
  ASSERT_FALSE(HasFatalFailure());
  signal(SIGSTOP);
  ASSERT_TRUE(session->wait_for("Stopped"));
  foreground(*session);
  expect_the_program_has_it_again(*session);
}

// The headless display holds only the signal keys of its terminal: they
// are given back for the stop, and switched off again once it goes on.
TEST_F(TmuxJobControl, HeadlessTakesTheSignalKeysAgainAfterTheStop) {
  const auto session = start_job("headless");
  ASSERT_TRUE(session);
  ASSERT_TRUE(wait_for_signal_keys_off());
  signal(SIGTSTP);
  ASSERT_TRUE(session->wait_for("Stopped"));
  EXPECT_TRUE(stopped());
  EXPECT_TRUE(signal_keys_on(pane_settings())) << pane_settings();
  foreground(*session);
  EXPECT_TRUE(wait_for_signal_keys_off());
  signal(SIGTERM);
  ASSERT_TRUE(session->wait_for("EXIT=143"));
  record_settings_after(*session);
  expect_terminal_restored(*session);
}

struct HangUpCase {
  const char* name;
  const char* display;
};

void PrintTo(const HangUpCase& c, std::ostream* out) { *out << c.name; }

class TmuxHangUp : public TmuxSignal, public ::testing::WithParamInterface<HangUpCase> {};

// SIGHUP ignored (as under nohup), then the terminal goes away: the hang-up
// still ends the run (it used to spin on the dead terminal for ever, or
// wait for keys that could never come), with the status a SIGHUP gives.
TEST_P(TmuxHangUp, EndsTheRunWhenSighupIsIgnored) {
  const HangUpCase& c = GetParam();
  // The pane's shell ignores SIGHUP too, so that it outlives the pane and
  // writes down the program's status. It is the only other process in the
  // program's (orphaned) process group and stays until the program has
  // ended: a process of the group that left first would have the kernel
  // continue the group if it were stopped, and the sanitizer build's leak
  // check stops the ending program (its tracer would then wait for ever).
  const std::string program =
      "echo \\$\\$ > " + dir_->file("pid") + "; exec " + VORTANEX_BINARY + " --display " + c.display;
  TmuxSession session("trap \"\" HUP; sh -c \"" + program + "\"; echo $? > " + dir_->file("status"));
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(eventually([this] { return !program_id().empty(); }));
  std::this_thread::sleep_for(500ms);  // at the first prompt
  session.kill_server();
  std::string status;
  eventually([&] { return !(status = text_so_far(dir_->file("status"))).empty(); });
  EXPECT_EQ(status, "129\n") << "the program did not end on the hang-up";
}

INSTANTIATE_TEST_SUITE_P(Displays, TmuxHangUp,
                         ::testing::Values(HangUpCase{"Terminal", "terminal"}, HangUpCase{"Headless", "headless"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Output faults on the terminal display. A reader of standard output that
// leaves at the end of the dialogue (as `head -c` leaves at its count),
// while the figure-eight stars are drawn for 20 years: the run ends as a
// report, with the terminal given back and the trace and snapshot written.
TEST_F(TmuxRun, AReaderOfStandardOutputThatLeavesEndsTheRunWithEverythingGivenBack) {
  {
    std::ofstream in(dir_->file("in.txt"), std::ios::binary);
    in << "0.001\r\n20\r\n0,0\r\n-3.38239979,-3.13689874\r\n1\r\n2.91001308,-0.72926259\r\n"
          "1.69119989,1.56844937\r\n1\r\n-2.91001308,0.72926259\r\n1.69119989,1.56844937\r\n1\r\nQUIT,0\r\n";
  }
  const std::string d = testing::shell_quote(dir_->path());
  TmuxSession session("stty -a > " + d + "/before; { " + testing::shell_quote(VORTANEX_BINARY) +
                      " --display terminal --no-hold --speed max --trace " + d + "/t.csv --snapshot " + d + "/s.png < " + d +
                      "/in.txt; echo $? > " + d + "/status; } | sed -n /QUIT,0/q; echo \"EXIT=$(cat " + d +
                      "/status)\"; stty -a > " + d + "/after; echo settled; exec sleep 120");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("EXIT=", std::chrono::seconds(30)));
  EXPECT_TRUE(session.wait_for("EXIT=0")) << session.capture_text();
  expect_terminal_restored(session);
  EXPECT_EQ(session.capture_text().find("\u2580"), std::string::npos) << "the picture is gone";
  const std::string trace = read_file(dir_->file("t.csv"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), '\n');
  EXPECT_EQ(read_file(dir_->file("s.png")).substr(1, 3), "PNG");
}

// A printer that is a FIFO nobody reads: the echo's first copy (the next
// prompt) is "Device I/O error", at once.
TEST_F(TmuxRun, APrinterFifoWithoutAReaderIsDeviceIoError) {
  ASSERT_EQ(mkfifo((dir_->file("printer")).c_str(), 0600), 0);
  TmuxSession session("VORTANEX_PRINTER=" + testing::shell_quote(dir_->file("printer")) + "; export VORTANEX_PRINTER; " +
                      command());
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ?"));
  session.send_keys({"C-p"});
  session.send_text("0.5");
  session.send_keys({"Enter"});
  ASSERT_TRUE(session.wait_for("Device I/O error in module VORTANEX")) << session.capture_text();
  ASSERT_TRUE(session.wait_for("Hit any key to return to system"));
  session.send_text("x");
  ASSERT_TRUE(session.wait_for("EXIT=0"));
  expect_terminal_restored(session);
}

}  // namespace
}  // namespace vortanex

namespace vortanex {
namespace {

// A session takes its server and its socket with it.
TEST(TmuxSessionEnd, LeavesNoServerAndNoSocket) {
  if (!testing::TmuxSession::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  std::string socket;
  {
    testing::TmuxSession session("exec sleep 60");
    ASSERT_TRUE(session.started());
    socket = session.socket_path();
    EXPECT_TRUE(std::filesystem::exists(socket));
  }
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(socket).parent_path()));
  EXPECT_NE(testing::run_shell("tmux -S " + testing::shell_quote(socket) + " has-session 2>/dev/null").exit_code, 0);
}

}  // namespace
}  // namespace vortanex

namespace vortanex {
namespace {

// A NO87 value that would set the pane's title and the clipboard, were
// its bytes sent to the terminal: on the terminal display they are drawn
// on the PC's screen, and headless, on a terminal no display draws on,
// they are shown as the PC's glyphs; either way tmux takes no sequence
// from them.
class HostileNo87 : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileNo87, NeitherSetsThePaneTitleNorTheClipboard) {
  if (!testing::TmuxSession::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const testing::TempDir dir("vortanex-tmux");
  {
    std::ofstream replies(dir.file("replies.txt"));
    replies << "0.01\r\n0.5\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n3E-6\r\nQUIT,0\r\n";
  }
  testing::TmuxSession session(
      "printf '\\033]2;before the run\\033\\\\'; "
      "NO87=\"$(printf '  \\033]2;PWNED\\007\\033]52;c;SU5KRUNURUQ=\\007')\" " +
      testing::shell_quote(VORTANEX_BINARY) + " --display " + GetParam() + " < " +
      testing::shell_quote(dir.file("replies.txt")) + "; echo \"EXIT=$?\"; exec sleep 120");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("EXIT=0", std::chrono::seconds(30))) << session.capture_text();
  EXPECT_EQ(session.pane_title(), "before the run");
  EXPECT_EQ(session.paste_buffers(), "") << "the clipboard was set";
  if (std::string(GetParam()) == "headless") {
    const std::string pane = session.capture_text();
    EXPECT_NE(pane.find("]2;PWNED"), std::string::npos) << pane;
    EXPECT_NE(pane.find("]52;c;SU5KRUNURUQ="), std::string::npos) << pane;
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, HostileNo87, ::testing::Values("terminal", "headless"));

}  // namespace
}  // namespace vortanex
