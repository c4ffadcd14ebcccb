// The presenter on a pseudo-terminal: what it sends at the start and the
// end, how keys typed on the terminal reach the keyboard, and the report
// kept on the main screen.
#include "platform/terminal/terminal_presenter.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/screen_modes.h"
#include "platform/glyph_table.h"
#include "platform/machine.h"
#include "support/files.h"
#include "support/png_image.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;

class PresenterOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    ::unsetenv("KITTY_WINDOW_ID");
    ASSERT_EQ(::tcgetattr(slave_, &original_), 0);
    machine_.screen.palette = DEFAULT_PALETTE;
    for (TextCell& c : machine_.screen.cells) c = TextCell{' ', 0x07};
    machine_.keyboard.hook_filter([this](const KeyEvent& e) {
      seen_.push_back(e);
      return true;
    });
  }
  void TearDown() override {
    presenter_.reset();
    ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }

  // Starts the presenter; `answer` is what the terminal sends back to the
  // queries (nothing: a terminal that answers none).
  void start(const std::string& answer = {}, const TerminalOptions& options = {}) {
    std::thread terminal([this, answer] {
      if (answer.empty()) return;
      std::string asked;
      while (asked.find("\x1b[c") == std::string::npos) asked += read_master(50ms);
      ::write(master_, answer.data(), answer.size());
    });
    const auto before = std::chrono::steady_clock::now();
    presenter_ = make_terminal_presenter_on(slave_, options);
    startup_time_ = std::chrono::steady_clock::now() - before;
    terminal.join();
    ASSERT_NE(presenter_, nullptr);
  }
  std::string read_master(std::chrono::milliseconds timeout) {
    std::string bytes;
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, static_cast<int>(timeout.count())) > 0) {
      char buffer[65536];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
      timeout = 20ms;
    }
    return bytes;
  }
  // The terminal's settings: raw (the presenter's), or as found.
  bool raw() const {
    termios now{};
    return ::tcgetattr(slave_, &now) == 0 && (now.c_lflag & (ECHO | ICANON | ISIG)) == 0 && (now.c_iflag & ICRNL) == 0;
  }
  bool as_found() const {
    termios now{};
    return ::tcgetattr(slave_, &now) == 0 && now.c_lflag == original_.c_lflag && now.c_iflag == original_.c_iflag;
  }
  // The graphics screen with one yellow dot, as the terminal gets it.
  std::string picture_frame() {
    machine_.screen.mode = 12;
    machine_.screen.pixel(320, 239) = 14;
    machine_.screen.touch();
    presenter_->wait_for_input(machine_, 1ms);
    return read_master(100ms);
  }
  void type(const std::string& bytes) { ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // The program computing: services until the keyboard has seen something.
  void run_until_key() {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (seen_.empty() && std::chrono::steady_clock::now() < deadline) presenter_->service(machine_);
  }
  void put(int row, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      machine_.screen.cell(row, static_cast<int>(i)).character = static_cast<std::uint8_t>(text[i]);
    }
    machine_.screen.touch();
  }

  int master_ = -1, slave_ = -1;
  termios original_{};
  Machine machine_;
  std::vector<KeyEvent> seen_;
  std::unique_ptr<Presenter> presenter_;
  std::chrono::steady_clock::duration startup_time_{};
};

TEST_F(PresenterOnPty, TakesTheTerminalOverAndGivesItBack) {
  start();
  const std::string taken = read_master(100ms);
  EXPECT_NE(taken.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(taken.find("\x1b[>4;1m"), std::string::npos);
  EXPECT_EQ(taken.find("\x1b[>1u"), std::string::npos) << "no kitty keyboard without an answer";
  termios raw{};
  ASSERT_EQ(::tcgetattr(slave_, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  presenter_->give_back(machine_);
  const std::string given = read_master(100ms);
  EXPECT_NE(given.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(given.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(given.find("\x1b[0 q"), std::string::npos);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, original_.c_lflag);
  EXPECT_EQ(after.c_iflag, original_.c_iflag);
  EXPECT_EQ(after.c_oflag, original_.c_oflag);
  // A second give-back (the destructor's) sends nothing more.
  presenter_->give_back(machine_);
  EXPECT_EQ(read_master(50ms), "");
}

TEST_F(PresenterOnPty, SilentTerminalLacksEveryFeature) {
  start();
  EXPECT_GE(startup_time_, 150ms);
  EXPECT_LT(startup_time_, 1s);
  (void)read_master(50ms);
  const std::string frame = picture_frame();
  EXPECT_EQ(frame.find("\x1bP"), std::string::npos);
  EXPECT_NE(frame.find("\u2580"), std::string::npos) << "half blocks";
}

TEST_F(PresenterOnPty, AnsweringTerminalGetsWhatItOffers) {
  start("\x1b[?1u\x1b[?62;4;22c");
  EXPECT_LT(startup_time_, 150ms) << "the device attributes end the wait";
  const std::string taken = read_master(100ms);
  EXPECT_NE(taken.find("\x1b[>1u"), std::string::npos);
  EXPECT_NE(picture_frame().find("\x1bP"), std::string::npos) << "a sixel image";
  presenter_->give_back(machine_);
  EXPECT_NE(read_master(100ms).find("\x1b[<u"), std::string::npos);
}

// Job control: the terminal as found for a stop, everything taken over
// again after it, and the whole screen drawn anew (the shell drew on it).
TEST_F(PresenterOnPty, SuspendGivesTheTerminalBackAndResumeTakesItOverAgain) {
  start("\x1b[?1u\x1b[?62c");
  put(2, "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ? 0.5");
  presenter_->wait_for_input(machine_, 1ms);
  (void)read_master(100ms);
  presenter_->suspend(machine_);
  const std::string given = read_master(100ms);
  for (const char* part : {"\x1b[?1049l", "\x1b[?7h", "\x1b[<u"}) EXPECT_NE(given.find(part), std::string::npos) << part;
  EXPECT_TRUE(as_found());

  presenter_->resume(machine_);
  const std::string taken = read_master(100ms);
  for (const char* part : {"\x1b[?1049h", "\x1b[?7l", "\x1b[>1u"}) EXPECT_NE(taken.find(part), std::string::npos) << part;
  EXPECT_TRUE(raw()) << "no echo, no signal keys, Enter arrives as CR";
  presenter_->wait_for_input(machine_, 1ms);
  EXPECT_NE(read_master(100ms).find("TIME INTERVAL"), std::string::npos) << "the unchanged screen is drawn again";
  presenter_->give_back(machine_);
  EXPECT_TRUE(as_found());
}

// A stop nobody saw (SIGSTOP), during which the shell put its settings
// back: the continue makes the terminal raw again and redraws it.
TEST_F(PresenterOnPty, ResumeAfterAnUnseenStopMakesTheTerminalRawAgain) {
  start();
  put(2, "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ? 0.5");
  presenter_->wait_for_input(machine_, 1ms);
  (void)read_master(100ms);
  ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &original_), 0);
  presenter_->resume(machine_);
  EXPECT_TRUE(raw());
  presenter_->wait_for_input(machine_, 1ms);
  const std::string drawn = read_master(100ms);
  EXPECT_EQ(drawn.find("\x1b[?1049h"), std::string::npos) << "still on the alternate screen";
  EXPECT_NE(drawn.find("TIME INTERVAL"), std::string::npos);
  presenter_->give_back(machine_);
  EXPECT_TRUE(as_found());
}

// The other side of the terminal is gone: the run is to end as a hang-up,
// and no wait reads the dead terminal again.
TEST_F(PresenterOnPty, AHungUpTerminalAsksForTheEndOfTheRun) {
  start();
  ::close(master_);
  master_ = -1;
  presenter_->wait_for_input(machine_, 200ms);
  EXPECT_EQ(machine_.pending_signal.load(), SIGHUP);
  const auto before = std::chrono::steady_clock::now();
  presenter_->give_back(machine_);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
}

// --symbols: the picture in those symbols even where sixel is offered.
TEST_F(PresenterOnPty, ChosenSymbolsOverrideTheTerminalsGraphics) {
  TerminalOptions options;
  options.symbols = SymbolSet::braille;
  start("\x1b[?62;4;22c", options);
  (void)read_master(50ms);
  const std::string frame = picture_frame();
  EXPECT_EQ(frame.find("\x1bP"), std::string::npos) << "no sixel image";
  EXPECT_EQ(frame.find("\u2580"), std::string::npos) << "no half blocks";
  // Braille is U+2800..U+28FF: E2 A0..A3 in UTF-8.
  const bool braille = frame.find("\xe2\xa0") != std::string::npos || frame.find("\xe2\xa1") != std::string::npos ||
                       frame.find("\xe2\xa2") != std::string::npos || frame.find("\xe2\xa3") != std::string::npos;
  EXPECT_TRUE(braille);
}

// Ctrl+Alt+S (Esc, Ctrl+S) while the picture is drawn, and Ctrl+F12 at a
// text prompt: each writes the screen into the current folder, and neither
// reaches the program.
TEST_F(PresenterOnPty, ScreenKeysSaveTheScreenExactly) {
  const testing::TempDir folder("vortanex-screen-key");
  struct InFolder {
    std::filesystem::path before = std::filesystem::current_path();
    explicit InFolder(const std::string& path) { std::filesystem::current_path(path); }
    ~InFolder() { std::filesystem::current_path(before); }
  } in_folder(folder.path());
  start();
  const auto saved = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    return names;
  };
  (void)picture_frame();
  machine_.screen.pixel(0, 479) = 9;
  machine_.screen.touch();
  type("\x1b\x13");
  std::vector<std::string> names = saved();
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (names.empty() && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < 1000; ++i) presenter_->service(machine_);
    names = saved();
  }
  ASSERT_EQ(names.size(), 1u);
  const std::string picture_name = names[0];
  const testing::PaletteImage picture = testing::read_png(names[0]);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), machine_.screen.pixels.begin()));
  // The text screen, at the prompt.
  machine_.screen.mode = 0;
  machine_.screen.rows = 25;
  put(0, "A");
  machine_.screen.cell(0, 0).attribute = 0x1E;  // yellow on blue
  type("\x1b[24;5~");
  for (int i = 0; i < 20 && saved().size() < 2; ++i) presenter_->wait_for_input(machine_, 20ms);
  names = saved();
  ASSERT_EQ(names.size(), 2u);
  const testing::PaletteImage text = testing::read_png(names[0] == picture_name ? names[1] : names[0]);
  ASSERT_EQ(text.width, 640);
  ASSERT_EQ(text.height, 400);
  const Glyph& a = glyph_table()['A'];
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool ink = (a[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      EXPECT_EQ(text.pixels[static_cast<std::size_t>(y * 640 + x)], ink ? 14 : 1) << x << "," << y;
    }
  }
  EXPECT_TRUE(seen_.empty()) << "no key reached the program";
}

TEST_F(PresenterOnPty, CtrlCIsTypedInAReplyAndTheBreakInARun) {
  start();
  machine_.typing_reply = true;
  type("\x03");
  presenter_->wait_for_input(machine_, 200ms);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], (KeyEvent{3, Key::none, false, true, false}));
  // The reply is over and the program computes.
  seen_.clear();
  machine_.typing_reply = false;
  type("\x03");
  run_until_key();
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], KeyEvent::named(Key::scroll_lock, false, true));
}

TEST_F(PresenterOnPty, LoneEscCountsAfterItsTimeout) {
  start();
  type("\x1b");
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (seen_.empty() && std::chrono::steady_clock::now() < deadline) presenter_->wait_for_input(machine_, 20ms);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0], KeyEvent::byte(27));
}

TEST_F(PresenterOnPty, BellIsBel) {
  start();
  (void)read_master(50ms);
  presenter_->bell(machine_);
  EXPECT_EQ(read_master(100ms), "\a");
}

TEST_F(PresenterOnPty, ReportAtThePromptIsKeptOnTheMainScreen) {
  start();
  put(3, "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ? 12*Break*");
  put(4, "Hit any key to return to system");
  machine_.report_row = 3;
  presenter_->wait_for_input(machine_, 1ms);
  (void)read_master(50ms);
  // The display returns to its start-up mode (cleared), then the end.
  for (TextCell& c : machine_.screen.cells) c = TextCell{' ', 0x07};
  machine_.screen.touch();
  presenter_->give_back(machine_);
  const std::string given = read_master(100ms);
  const std::size_t left = given.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_EQ(given.substr(given.find("TIME", left)), "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ? 12*Break*\r\n");
}

TEST_F(PresenterOnPty, NormalEndKeepsNothing) {
  start();
  machine_.screen.mode = 12;
  machine_.screen.touch();
  presenter_->wait_for_input(machine_, 1ms);
  // The start-up text mode again, cleared.
  machine_.screen.mode = 0;
  machine_.screen.touch();
  presenter_->give_back(machine_);
  const std::string given = read_master(100ms);
  const std::size_t left = given.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_EQ(given.substr(left), "\x1b[?1049l");
}

TEST_F(PresenterOnPty, FailureInTheDialogueWithoutPromptKeepsTheLastRow) {
  // Replies from a file that ended: no prompt, the text screen as it was.
  start();
  put(2, "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ? 0.01");
  put(4, "Input past end of file in module VORTANEX at address 1000:0002");
  machine_.report_row = 4;
  presenter_->give_back(machine_);
  const std::string given = read_master(100ms);
  const std::size_t left = given.find("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_EQ(given.substr(left + 8), "Input past end of file in module VORTANEX at address 1000:0002\r\n");
}

// Ctrl+Alt+F, Z and X arrive as Esc with the control byte: they change
// the pace and never reach the keyboard.
TEST_F(PresenterOnPty, PaceKeysChangeThePaceOnly) {
  start();
  machine_.pace.lines_per_second = 60000;
  type("\x1b\x06\x1b\x06\x1b\x1a");  // faster, faster, slower
  presenter_->wait_for_input(machine_, 50ms);
  EXPECT_EQ(machine_.pace.lines_per_second, 120000u);
  type("\x1b\x18");  // no limit
  presenter_->wait_for_input(machine_, 50ms);
  EXPECT_FALSE(machine_.pace.limited());
  EXPECT_TRUE(seen_.empty()) << "no key for the program";
}

TEST_F(PresenterOnPty, ProgressGoesToTheTitleAndTheOldTitleComesBack) {
  start();
  const std::string taken = read_master(50ms);
  EXPECT_NE(taken.find("\x1b[22;0t"), std::string::npos) << "the title is saved first";
  machine_.progress.started = true;
  machine_.progress.years = 2;
  machine_.progress.run_length = 3;
  machine_.progress.pass = 2000;
  machine_.pace.lines_per_second = 60000;
  presenter_->rest(machine_, std::chrono::steady_clock::now() + 10ms);
  const std::string shown = read_master(50ms);
  EXPECT_NE(shown.find("\x1b]2;vortanex 66% - 2.000 of 3 years, pass 2000 - 60000 lines/s\x1b\\"), std::string::npos);
  presenter_->give_back(machine_);
  EXPECT_NE(read_master(100ms).find("\x1b[23;0t"), std::string::npos) << "and put back";
}

// The held screen waits for a key on the terminal (not on standard input),
// says so in the title, and keeps the key from the program.
TEST_F(PresenterOnPty, HoldEndsWithAKeyThatTheProgramNeverSees) {
  start();
  machine_.last_screen = Machine::LastScreen::held;
  (void)read_master(50ms);
  std::thread typist([this] {
    std::this_thread::sleep_for(300ms);
    type("q");
  });
  const auto before = std::chrono::steady_clock::now();
  presenter_->hold(machine_);
  const auto held = std::chrono::steady_clock::now() - before;
  typist.join();
  EXPECT_GE(held, 250ms) << "held until the key";
  EXPECT_TRUE(seen_.empty());
  EXPECT_NE(read_master(50ms).find("press a key to close"), std::string::npos);
}

TEST_F(PresenterOnPty, HoldEndsOnATerminatingSignal) {
  start();
  machine_.last_screen = Machine::LastScreen::held;
  machine_.pending_signal.store(15);
  presenter_->hold(machine_);  // returns without a key
  EXPECT_TRUE(seen_.empty());
}

// Kept, not held (the default): the last screen is drawn and the end goes
// on at once, no key waited for.
TEST_F(PresenterOnPty, AKeptScreenIsDrawnWithoutWaiting) {
  start();
  machine_.last_screen = Machine::LastScreen::kept;
  (void)read_master(50ms);
  machine_.screen.cell(0, 0) = TextCell{'K', 0x0F};
  machine_.screen.touch();
  const auto before = std::chrono::steady_clock::now();
  presenter_->hold(machine_);
  EXPECT_LT(std::chrono::steady_clock::now() - before, 250ms) << "no key waited for";
  EXPECT_NE(read_master(50ms).find('K'), std::string::npos) << "drawn";
}

}  // namespace
}  // namespace vortanex
