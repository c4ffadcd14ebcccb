// The built program writing to something that stopped taking bytes: a
// FIFO whose reader stopped reading, and a terminal that stopped reading.
// SIGTERM, SIGINT and SIGHUP must still end it through the give-back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace vortanex {
namespace {

using namespace std::chrono_literals;

// The program started with the given standard input and output, in a
// session of its own whose controlling terminal is `controlling_terminal`
// (when given); ended by SIGKILL if it outlives the test.
class Program {
 public:
  Program(const std::string& display, int input_fd, int output_fd, const std::string& controlling_terminal = "") {
    pid_ = fork();
    if (pid_ != 0) return;
    setsid();
    if (!controlling_terminal.empty()) {
      const int terminal = open(controlling_terminal.c_str(), O_RDWR);  // becomes the controlling terminal
      if (terminal < 0) _exit(125);
      close(terminal);
    }
    dup2(input_fd, STDIN_FILENO);
    dup2(output_fd, STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDERR_FILENO);
    execl(VORTANEX_BINARY, VORTANEX_BINARY, "--display", display.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ~Program() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return pid_ > 0; }
  void send_signal(int signal_number) const { kill(pid_, signal_number); }
  // The wait status once it has ended within `patience`.
  std::optional<int> wait_for_end(std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!status_ && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

struct Pty {
  int master = -1, slave = -1;
  termios found{};
  Pty() {
    winsize size{25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) == 0) tcgetattr(slave, &found);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  std::string path() const { return ttyname(slave); }
  tcflag_t local_modes() const {
    termios now{};
    tcgetattr(slave, &now);
    return now.c_lflag;
  }
  bool wait_for_signal_keys_off() const {
    for (int i = 0; i < 200 && (local_modes() & ISIG) != 0; ++i) std::this_thread::sleep_for(50ms);
    return (local_modes() & ISIG) == 0;
  }
  void type(const std::string& keys) const { ASSERT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // Reads what the program wrote until `text` came, for at most 10 s.
  bool read_until(const std::string& text) const {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen.find(text) != std::string::npos;
  }
};

struct BlockedCase {
  const char* name;
  int signal_number;
};

void PrintTo(const BlockedCase& c, std::ostream* out) { *out << c.name; }

class BlockedWrite : public ::testing::TestWithParam<BlockedCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vortanex-blocked-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // Ends the program with the case's signal: it must die of it within a
  // few seconds.
  void expect_ended_by_the_signal(Program& program) {
    const int signal_number = GetParam().signal_number;
    program.send_signal(signal_number);
    const std::optional<int> status = program.wait_for_end(10s);
    ASSERT_TRUE(status) << "still running after the signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal_number) << "status " << *status;
  }

  std::string dir_;
};

// Standard output is a FIFO that is full and never read; the keys come
// from a terminal, whose signal keys the run switches off.
TEST_P(BlockedWrite, OnAFifoWhoseReaderStoppedReading) {
  const std::string fifo_path = dir_ + "/out";
  ASSERT_EQ(mkfifo(fifo_path.c_str(), 0600), 0);
  const int reader = open(fifo_path.c_str(), O_RDWR | O_NONBLOCK);  // the reader that stops reading
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);
  const std::string filler(512, 'x');
  while (write(reader, filler.data(), filler.size()) > 0) {
  }
  const int writer = open(fifo_path.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  Pty keys;
  ASSERT_GE(keys.slave, 0);
  Program program("headless", keys.slave, writer);
  close(writer);
  ASSERT_TRUE(program.started());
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
  Pty terminal;
  ASSERT_GE(terminal.master, 0);
  Program program("terminal", terminal.slave, terminal.slave, terminal.path());
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(terminal.read_until("YEARS ?"));
  terminal.type("0.001\r1000000\r0,0\r0,0\r1\r1,0\r0,6.28\r0.000001\r\x1b[21~");
  std::this_thread::sleep_for(500ms);
  // From here on nothing is read, and the terminal is full.
  const int filler = open(terminal.path().c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
  ASSERT_GE(filler, 0);
  const std::string junk(1024, ' ');
  while (write(filler, junk.data(), junk.size()) > 0) {
  }
  close(filler);
  terminal.type("\x03");  // the break: its prompt waits for room
  std::this_thread::sleep_for(300ms);
  expect_ended_by_the_signal(program);
  EXPECT_EQ(terminal.local_modes(), terminal.found.c_lflag) << "the settings found are back";
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedWrite,
                         ::testing::Values(BlockedCase{"Terminate", SIGTERM}, BlockedCase{"Interrupt", SIGINT},
                                           BlockedCase{"Hangup", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vortanex
