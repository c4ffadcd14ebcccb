// The whole program on a terminal: started under tmux, typed at with
// send-keys, read back with capture-pane; afterwards the terminal must be
// as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/tmux_session.h"

namespace vortanex {
namespace {

using testing::TmuxSession;

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TmuxRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    if (std::FILE* f = std::fopen(VORTANEX_BINARY, "r")) {
      std::fclose(f);
    } else {
      GTEST_SKIP() << "the program is not built";
    }
    char pattern[] = "/tmp/vortanex-tmux-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) testing::run_command("rm -rf " + testing::shell_quote(dir_));
  }

  // The program between two records of the terminal's settings; the pane
  // stays open afterwards so that it can be read.
  std::string command() const {
    const std::string d = testing::shell_quote(dir_);
    return "stty -a > " + d + "/before; " + testing::shell_quote(VORTANEX_BINARY) +
           " --display terminal; echo \"EXIT=$?\"; stty -a > " + d + "/after; echo settled; exec sleep 120";
  }
  void expect_terminal_restored(const TmuxSession& session) const {
    ASSERT_TRUE(session.wait_for("settled"));
    EXPECT_EQ(read_file(dir_ + "/before"), read_file(dir_ + "/after"));
    EXPECT_FALSE(read_file(dir_ + "/before").empty());
  }

  std::string dir_;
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
    std::ofstream replies(dir_ + "/replies.txt");
    replies << "0.01\r\n30\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n3E-6\r\nQUIT,0\r\n";
  }
  const std::string d = testing::shell_quote(dir_);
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
  const std::string out = read_file(dir_ + "/stdout.txt");
  EXPECT_EQ(out.find('q'), std::string::npos) << "the key went nowhere";
  EXPECT_NE(out.find("DONE "), std::string::npos);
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
  const char* signal;
  const char* status;  // what the shell reports
};

class TmuxSignal : public TmuxRun, public ::testing::WithParamInterface<SignalCase> {};

// A crash and a termination request while a reply is typed: the terminal
// is given back either way.
TEST_P(TmuxSignal, TerminalIsGivenBack) {
  const SignalCase& c = GetParam();
  const std::string d = testing::shell_quote(dir_);
  TmuxSession session("stty -a > " + d + "/before; sh -c 'echo $$ > " + dir_ + "/pid; exec " + VORTANEX_BINARY +
                      " --display terminal'; echo \"EXIT=$?\"; stty -a > " + d + "/after; echo settled; exec sleep 120");
  ASSERT_TRUE(session.started());
  ASSERT_TRUE(session.wait_for("TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ?"));
  session.send_text("0.5");
  ASSERT_TRUE(session.wait_for("YEARS ? 0.5"));
  const std::string pid = read_file(dir_ + "/pid");
  ASSERT_FALSE(pid.empty());
  testing::run_command(std::string("kill -") + c.signal + " " + pid);
  ASSERT_TRUE(session.wait_for(std::string("EXIT=") + c.status));
  expect_terminal_restored(session);
  EXPECT_EQ(session.capture_text().find("TIME INTERVAL"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, TmuxSignal,
                         ::testing::Values(SignalCase{"Segfault", "SEGV", "139"}, SignalCase{"Abort", "ABRT", "134"},
                                           SignalCase{"Terminate", "TERM", "143"}, SignalCase{"Hangup", "HUP", "129"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vortanex
