// Which standard streams count as the console, and the headless presenter's
// keys.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/headless_presenter.h"
#include "platform/machine.h"
#include "platform/stream_kind.h"

namespace vortanex {
namespace {

// Covers two parts that meet the standard streams: stream_kind sorts a file descriptor into a
// kind, and HeadlessPresenter turns bytes from a descriptor into key events. Real pipes, files and
// devices stand behind the descriptors. A key travels from the pipe through service or
// wait_for_input into machine.keyboard, where the tests poll it.
TEST(StreamKind, FilesPipesAndDevices) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  EXPECT_EQ(stream_kind(pipe_ends[0]), StreamKind::redirected);
  EXPECT_EQ(stream_kind(pipe_ends[1]), StreamKind::redirected);
  close(pipe_ends[0]);
  close(pipe_ends[1]);

  std::FILE* file = std::tmpfile();
  EXPECT_EQ(stream_kind(fileno(file)), StreamKind::redirected);
  std::fclose(file);

  const int null_fd = open("/dev/null", O_RDWR);
  EXPECT_EQ(stream_kind(null_fd), StreamKind::null_device);
  close(null_fd);
  const int zero_fd = open("/dev/zero", O_RDONLY);
  EXPECT_EQ(stream_kind(zero_fd), StreamKind::redirected) << "a device that is not the console";
  close(zero_fd);

  // An invalid descriptor raises no error; it falls into the same kind as a file or a pipe.
  EXPECT_EQ(stream_kind(-1), StreamKind::redirected);
}

TEST(HeadlessPresenter, StartsIn80By25TextWithTheCursorTopLeft) {
  const HeadlessPresenter presenter;
  const DisplayStartupState state = presenter.startup_state();
  EXPECT_EQ(state.mode, 0);
  EXPECT_EQ(state.columns, 80);
  EXPECT_EQ(state.rows, 25);
  EXPECT_EQ(state.cursor_row, 0);
  EXPECT_EQ(state.cursor_column, 0);
}

TEST(HeadlessPresenter, EveryByteIsAKeyAndLineFeedIsEnter) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const std::string typed = "a\x03\x1b\n";
  ASSERT_EQ(write(pipe_ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  Machine machine;
  // The four bytes are already in the pipe, so one service call has to deliver them all, in order.
  HeadlessPresenter presenter(pipe_ends[0]);
  presenter.service(machine);
  // The line feed written as 10 comes back as 13, while 3 and 27 pass through as plain keys.
  for (std::uint8_t expected : {std::uint8_t{'a'}, std::uint8_t{3}, std::uint8_t{27}, std::uint8_t{'\r'}}) {
    const std::optional<KeyEvent> key = machine.keyboard.poll();
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, KeyEvent::byte(expected));
  }
  EXPECT_FALSE(machine.keyboard.key_waiting());

  // Nothing more typed: the wait times out; a closed terminal ends the keys.
  presenter.wait_for_input(machine, std::chrono::milliseconds(1));
  EXPECT_FALSE(machine.keyboard.key_waiting());
  // Closing the sole write end turns the empty pipe into end of file, which must not show up as a
  // key.
  close(pipe_ends[1]);
  presenter.wait_for_input(machine, std::chrono::milliseconds(1));
  presenter.service(machine);
  EXPECT_FALSE(machine.keyboard.key_waiting());
  close(pipe_ends[0]);
}

TEST(HeadlessPresenter, WithoutAKeySourceNothingArrives) {
  Machine machine;
  HeadlessPresenter presenter;
  presenter.service(machine);
  presenter.wait_for_input(machine, std::chrono::milliseconds(1));
  EXPECT_FALSE(machine.keyboard.key_waiting());
  EXPECT_FALSE(presenter.null_device_is_console());
}

}  // namespace
}  // namespace vortanex
