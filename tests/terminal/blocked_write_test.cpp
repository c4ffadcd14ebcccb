// The built program writing to something that stopped taking bytes: a
// FIFO whose reader stopped reading, and a terminal that stopped reading.
// SIGTERM, SIGINT and SIGHUP must still end it through the give-back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;

using testing::ChildEnd;
using testing::ChildOptions;
using testing::ChildProcess;
using testing::PseudoTerminal;

// The program in a session of its own, its standard input on `terminal`
// and its standard output on `output_fd`; with `controlling`, the terminal
// is the session's controlling terminal.
ChildOptions program_options(const std::string& display, const PseudoTerminal& terminal, int output_fd, bool controlling) {
  ChildOptions options;
  options.argv = {VORTANEX_BINARY, "--display", display};
  options.stdin_path = terminal.path();
  options.stdin_read_write = true;
  options.stdout_descriptor = output_fd;
  options.stderr_path = "/dev/null";
  options.new_session = true;
  options.stdin_controlling_terminal = controlling;
  return options;
}

struct BlockedCase {
  const char* name;
  int signal_number;
};

void PrintTo(const BlockedCase& c, std::ostream* out) { *out << c.name; }

class BlockedWrite : public ::testing::TestWithParam<BlockedCase> {
 protected:
  void SetUp() override { dir_.emplace("vortanex-blocked"); }

  // Ends the program with the case's signal: it must die of it within a
  // few seconds.
  void expect_ended_by_the_signal(ChildProcess& program) {
    const int signal_number = GetParam().signal_number;
    program.kill(signal_number);
    const std::optional<ChildEnd> end = program.wait_for(10s);
    ASSERT_TRUE(end) << "still running after the signal";
    EXPECT_EQ(end->signal, signal_number) << "exit code " << end->exit_code;
  }

  std::optional<testing::TempDir> dir_;
};

// Standard output is a FIFO that is full and never read; the keys come
// from a terminal, whose signal keys the run switches off.
TEST_P(BlockedWrite, OnAFifoWhoseReaderStoppedReading) {
  const std::string fifo_path = dir_->file("out");
  ASSERT_EQ(mkfifo(fifo_path.c_str(), 0600), 0);
  const int reader = open(fifo_path.c_str(), O_RDWR | O_NONBLOCK);  // the reader that stops reading
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);
  const std::string filler(512, 'x');
  while (write(reader, filler.data(), filler.size()) > 0) {
  }
  const int writer = open(fifo_path.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  const PseudoTerminal keys;
  ASSERT_TRUE(keys.ok());
  ChildProcess program(program_options("headless", keys, writer, false));
  close(writer);
  ASSERT_TRUE(keys.wait_for_signal_keys_off());
  std::this_thread::sleep_for(200ms);  // the first prompt's write waits for room
  expect_ended_by_the_signal(program);
  EXPECT_NE(keys.local_modes() & ISIG, 0u) << "break checking was given back";
  close(reader);
}

// The terminal display on a terminal that stops reading once the run is
// under way: the break's prompt cannot be drawn, and the give-back cannot
// be written.
TEST_P(BlockedWrite, OnATerminalThatStoppedReading) {
  const PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  ChildProcess program(program_options("terminal", terminal, terminal.slave(), true));
  ASSERT_TRUE(terminal.read_until("YEARS ?"));
  ASSERT_TRUE(terminal.type("0.001\r1000000\r0,0\r0,0\r1\r1,0\r0,6.28\r0.000001\r\x1b[21~"));
  std::this_thread::sleep_for(500ms);
  // From here on nothing is read, and the terminal is full.
  const int filler = open(terminal.path().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
  ASSERT_GE(filler, 0);
  const std::string junk(1024, ' ');
  while (write(filler, junk.data(), junk.size()) > 0) {
  }
  close(filler);
  ASSERT_TRUE(terminal.type("\x03"));  // the break: its prompt waits for room
  std::this_thread::sleep_for(300ms);
  expect_ended_by_the_signal(program);
  EXPECT_EQ(terminal.local_modes(), terminal.found_local_modes()) << "the settings found are back";
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedWrite,
                         ::testing::Values(BlockedCase{"Terminate", SIGTERM}, BlockedCase{"Interrupt", SIGINT},
                                           BlockedCase{"Hangup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vortanex
