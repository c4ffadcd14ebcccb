// The printer of the echo: a device that must exist, or a file the user
// names; a FIFO nobody reads fails at once instead of freezing the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "console/text_console.h"
#include "platform/printer.h"
#include "support/binary_run.h"
#include "support/files.h"
#include "support/in_child.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

namespace fs = std::filesystem;
using testing::exit_code_in_child;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = scratch_.path(); }
  std::string path(const char* name) const { return dir_ + "/" + name; }
  std::string fifo() const {
    const std::string p = path("fifo");
    if (!fs::exists(p)) mkfifo(p.c_str(), 0600);
    return p;
  }

  testing::TempDir scratch_{"vortanex-printer"};
  std::string dir_;
};

TEST_F(PrinterTest, TheDefaultDeviceIsNeverMade) {
  Printer device(path("lp0"));
  EXPECT_FALSE(device.write(bytes_of("x")));
  EXPECT_FALSE(fs::exists(path("lp0")));
}

TEST_F(PrinterTest, APathTheUserNamesIsMadeAsAFile) {
  Printer printer;
  printer.set_path(path("printed.txt"));
  EXPECT_TRUE(printer.write(bytes_of("DONE ")));
  printer.close();
  EXPECT_EQ(testing::read_file(path("printed.txt")), "DONE ");
}

// In a child, so that a hang is a failure and not a stuck test.
TEST_F(PrinterTest, AFifoWithoutAReaderFailsAtOnce) {
  const std::string named = fifo();
  const std::optional<int> as_setting = exit_code_in_child([&] {
    Printer printer;
    printer.set_path(named);
    return printer.write(bytes_of("x")) ? 1 : 0;
  });
  EXPECT_EQ(as_setting, 0);
  const std::optional<int> as_device = exit_code_in_child([&] { return Printer(named).write(bytes_of("x")) ? 1 : 0; });
  EXPECT_EQ(as_device, 0);
}

// Once open, the printer waits for a slow reader as any device: a
// megabyte, far more than a pipe holds, arrives whole.
TEST_F(PrinterTest, AFifoWithAReaderGetsEveryByte) {
  const std::string named = fifo();
  const int reader = ::open(named.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
  auto printer = std::make_unique<Printer>(named);
  // Opened by the first write: from then on the reader sees the end of
  // the bytes only when the printer closes.
  ASSERT_TRUE(printer->write(bytes_of("p")));
  std::string received;
  std::thread slow_reader([&] {
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(reader, buffer, sizeof buffer)) != 0) {
      if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  const std::string text((1 << 20) - 1, 'p');
  const bool written = printer->write(bytes_of(text));
  printer.reset();
  slow_reader.join();
  ::close(reader);
  EXPECT_TRUE(written);
  EXPECT_EQ(received.size(), text.size() + 1);
}

// A reader that goes away: the bytes cannot be taken (with SIGPIPE
// ignored, as the program runs).
TEST_F(PrinterTest, AReaderThatLeavesFailsTheWrite) {
  const std::string named = fifo();
  const std::optional<int> outcome = exit_code_in_child([&] {
    signal(SIGPIPE, SIG_IGN);
    const int reader = ::open(named.c_str(), O_RDONLY | O_NONBLOCK);
    Printer printer(named);
    if (!printer.write(bytes_of("first"))) return 1;
    ::close(reader);
    return printer.write(bytes_of("second")) ? 2 : 0;
  });
  EXPECT_EQ(outcome, 0);
}

TEST_F(PrinterTest, TheEchoToAFifoWithoutAReaderIsDeviceIoError) {
  const std::string named = fifo();
  const std::optional<int> outcome = exit_code_in_child([&] {
    testing::TestProcess t;
    t->machine.printer.set_path(named);
    t->console.printer_echo = true;
    const auto error = under_local_handler([&] { write_char(*t, 'A'); });
    return error && error->number == error::DEVICE_IO_ERROR ? 0 : 1;
  });
  EXPECT_EQ(outcome, 0);
}

}  // namespace
}  // namespace vortanex
