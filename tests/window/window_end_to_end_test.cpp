// The built program in its window on a private X server: typed at with
// xdotool, looked at with xwd, closed as a window manager closes windows.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "platform/window/picture_layout.h"
#include "support/child_process.h"
#include "support/desktop_session.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::DesktopSession;
using testing::PseudoTerminal;
using testing::RgbImage;
using testing::WindowGeometry;

using Rgb3 = std::array<std::uint8_t, 3>;
constexpr Rgb3 BLUE{0, 0, 170}, GREEN{0, 170, 0}, WHITE{255, 255, 255};

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = std::make_unique<DesktopSession>(1600, 1200);
    if (!desktop_->ok()) GTEST_SKIP() << "Xvfb cannot start here";
    if (desktop_->shell("command -v xdotool xwd convert >/dev/null") != 0) {
      GTEST_SKIP() << "needs xdotool, xwd and ImageMagick's convert";
    }
    // A parameterised test's name has a '/' in it.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_.emplace("vortanex-window-e2e-" + name);
  }
  void TearDown() override {
    program_.reset();
    desktop_.reset();
    if (HasFailure() && dir_) dir_->keep();  // the screenshots and the program's standard error
  }

  // Starts the program in its window and waits for the window; standard
  // input is /dev/null, or the terminal `stdin_terminal` names.
  void start(const std::vector<std::string>& extra = {}, const std::string& stdin_terminal = "") {
    testing::ChildOptions options;
    options.argv = {VORTANEX_BINARY, "--display", "window"};
    options.argv.insert(options.argv.end(), extra.begin(), extra.end());
    options.environment = {{"DISPLAY", desktop_->display()},
                           {"SDL_VIDEODRIVER", std::nullopt},
                           {"SDL_AUDIODRIVER", "dummy"},
                           // A sanitizer build would count the OpenGL
                           // driver's own allocations as leaks.
                           {"ASAN_OPTIONS", "detect_leaks=0"}};
    options.stdin_path = stdin_terminal.empty() ? "/dev/null" : stdin_terminal;
    options.stdin_read_write = !stdin_terminal.empty();
    options.stdout_path = "/dev/null";
    options.stderr_path = dir_->file("stderr.txt");
    options.new_session = true;  // no controlling terminal
    options.directory = dir_->path();
    program_ = std::make_unique<ChildProcess>(options);
    const auto found = desktop_->find_window("vortanex", 15s);
    ASSERT_TRUE(found) << "no window appeared; stderr: " << stderr_text();
    window_ = *found;
    ASSERT_EQ(desktop_->shell("xdotool windowfocus --sync " + window_), 0);
    const auto g = desktop_->geometry(window_);
    ASSERT_TRUE(g);
    geometry_ = *g;
  }

  void type(const std::string& xdotool_arguments) {
    ASSERT_EQ(desktop_->shell("xdotool " + xdotool_arguments), 0) << xdotool_arguments;
  }
  // xdotool's "type" takes every further argument as text: Enter is a
  // command of its own.
  void reply(const std::string& text) {
    type("type --delay 20 '" + text + "'");
    type("key Return");
  }

  // The dialogue up to the run: two stars, star 2 one unit east of star 1.
  void enter_two_stars(const std::string& time_step, const std::string& run_length) {
    reply(time_step);
    reply(run_length);
    reply("0,0");
    reply("0,0");
    reply("1");
    reply("1,0");
    reply("0,6.2832");
    reply("0.000003");
    type("key F10");
  }

  std::string title() const {
    std::string name;
    desktop_->shell("xdotool getwindowname " + window_, &name);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }
  // Waits until the window's title holds `part`.
  bool wait_for_title(const std::string& part) const {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (title().find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  std::string stderr_text() const { return testing::read_file(dir_->file("stderr.txt")); }

  std::optional<RgbImage> shot(const std::string& name) { return desktop_->screenshot(dir_->file(name)); }

  // A pixel of the 640 x 480 picture on the screen, at the middle of its
  // scaled block.
  Rgb3 picture_pixel(const RgbImage& s, int x, int y) const {
    const PictureLayout layout = fit_picture(geometry_.width, geometry_.height);
    const int half = layout.scale / 2;
    return s.at(geometry_.x + layout.area.x + x * layout.scale + half, geometry_.y + layout.area.y + y * layout.scale + half);
  }

  // Waits until the picture shows `colour` at (x, y).
  std::optional<RgbImage> wait_for_pixel(int x, int y, Rgb3 colour, const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::optional<RgbImage> s;
    do {
      s = shot(name);
      if (s && picture_pixel(*s, x, y) == colour) return s;
      std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
  }

  int white_pixels(const RgbImage& s, int x0, int y0, int width, int height) const {
    int count = 0;
    for (int y = y0; y < y0 + height; ++y) {
      for (int x = x0; x < x0 + width; ++x) count += picture_pixel(s, x, y) == WHITE;
    }
    return count;
  }

  std::unique_ptr<DesktopSession> desktop_;
  std::unique_ptr<ChildProcess> program_;
  std::optional<testing::TempDir> dir_;
  std::string window_;
  WindowGeometry geometry_;
};

TEST_F(WindowEndToEnd, StarsAreDrawnAndClosingTheWindowEndsTheRun) {
  start();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(geometry_.width % 640, 0);
  EXPECT_EQ(geometry_.width * 3, geometry_.height * 4) << "4:3 at a whole scale";
  enter_two_stars("0.0001", "100000");  // far longer than the test
  const std::optional<RgbImage> s = wait_for_pixel(320, 239, BLUE, "run.png");
  ASSERT_TRUE(s) << "star 1 never appeared at (320,239); stderr: " << stderr_text();
  EXPECT_EQ(picture_pixel(*s, 359, 239), GREEN) << "star 2's first dot";
  EXPECT_EQ(picture_pixel(*s, 0, 0), (Rgb3{0, 0, 0}));
  EXPECT_TRUE(program_->running());

  // Resized to an odd size: the largest whole scale that fits (here 1x),
  // centred between black bars.
  type("windowsize --sync " + window_ + " 1000 700");
  const std::optional<WindowGeometry> resized = desktop_->geometry(window_);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->width, 1000);
  geometry_ = *resized;
  const std::optional<RgbImage> small = wait_for_pixel(320, 239, BLUE, "resized.png");
  ASSERT_TRUE(small) << "not redrawn after the resize";
  EXPECT_EQ(small->at(geometry_.x + 179, geometry_.y + 350), (Rgb3{0, 0, 0})) << "the bar left of the picture";

  // Hidden (unmapped) and shown again: the run goes on meanwhile.
  type("windowunmap --sync " + window_);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(program_->running());
  type("windowmap --sync " + window_);
  EXPECT_TRUE(wait_for_pixel(320, 239, BLUE, "shown.png")) << "not redrawn when shown again";

  ASSERT_TRUE(desktop_->request_close(window_));
  EXPECT_EQ(program_->exit_code_within(10s), 0) << stderr_text();
  EXPECT_FALSE(desktop_->find_window("vortanex", 1s)) << "the window is gone";
}

TEST_F(WindowEndToEnd, BreakKeyEndsTheRunAfterTheKeyWait) {
  start();
  ASSERT_FALSE(HasFatalFailure());
  enter_two_stars("0.0001", "100000");
  ASSERT_TRUE(wait_for_pixel(320, 239, BLUE, "run.png")) << stderr_text();
  type("key ctrl+Pause");
  // "*Break*" at the top left, the prompt on the next row, in white.
  std::optional<RgbImage> s;
  for (int i = 0; i < 50 && !(s && white_pixels(*s, 0, 16, 248, 16) > 0); ++i) {
    std::this_thread::sleep_for(100ms);
    s = shot("break.png");
  }
  ASSERT_TRUE(s);
  EXPECT_GT(white_pixels(*s, 0, 0, 56, 16), 0) << "*Break*";
  EXPECT_GT(white_pixels(*s, 0, 16, 248, 16), 0) << "Hit any key to return to system";
  EXPECT_TRUE(program_->running()) << "waits for a key";
  type("key space");
  EXPECT_EQ(program_->exit_code_within(10s), 0) << stderr_text();
}

TEST_F(WindowEndToEnd, WithNoHoldTheNormalEndClosesTheWindow) {
  start({"--no-hold"});
  ASSERT_FALSE(HasFatalFailure());
  reply("0.5");
  reply("1");
  type("key F10");
  EXPECT_EQ(program_->exit_code_within(15s), 0) << stderr_text();
  EXPECT_FALSE(desktop_->find_window("vortanex", 1s));
}

// The end stays in view by default (as with --hold): the picture with
// "DONE " until a key, the title saying so.
TEST_F(WindowEndToEnd, TheLastScreenIsKeptUntilAKeyByDefault) {
  start();
  ASSERT_FALSE(HasFatalFailure());
  reply("0.5");
  reply("1");
  type("key F10");  // no star: one pass, then "DONE "
  ASSERT_TRUE(wait_for_title("press a key to close")) << title() << stderr_text();
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(program_->running()) << "held";
  const std::optional<RgbImage> s = shot("held.png");
  ASSERT_TRUE(s);
  EXPECT_GT(white_pixels(*s, 0, 384, 40, 16), 0) << "DONE  on the picture";
  type("key space");
  EXPECT_EQ(program_->exit_code_within(10s), 0) << stderr_text();
}

// Replies from a file named on the command line: typed ahead, the run goes
// at once, and its end stays until a key in the window.
TEST_F(WindowEndToEnd, RepliesFromAFileNamedOnTheCommandLine) {
  start({"--speed", "8x", std::string(VORTANEX_SOURCE_DIR) + "/examples/sun_earth.txt"});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(wait_for_title(" of 3 years, pass ")) << title() << stderr_text();
  ASSERT_TRUE(wait_for_title("press a key to close")) << title() << stderr_text();
  EXPECT_TRUE(program_->running());
  type("key space");
  EXPECT_EQ(program_->exit_code_within(10s), 0) << stderr_text();
}

TEST_F(WindowEndToEnd, TitleShowsTheProgressAndThePaceKeysChangeThePace) {
  start({"--speed", "20000"});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(title(), "vortanex") << "the dialogue";
  enter_two_stars("0.0001", "100000");
  EXPECT_TRUE(wait_for_title(" of 100000 years, pass ")) << title();
  EXPECT_TRUE(wait_for_title(" - 20000 lines/s")) << title();
  type("key ctrl+alt+f");
  EXPECT_TRUE(wait_for_title(" - 40000 lines/s")) << title();
  type("key ctrl+alt+x");
  EXPECT_TRUE(wait_for_title(" - no speed limit")) << title();
  ASSERT_TRUE(desktop_->request_close(window_));
  EXPECT_EQ(program_->exit_code_within(10s), 0) << stderr_text();
}

// Without a window manager nobody makes the window full screen: the picture
// stays where it was, whole, and a second Alt+Enter changes nothing either.
TEST_F(WindowEndToEnd, AltEnterWithoutAWindowManagerLeavesThePictureInPlace) {
  start();
  ASSERT_FALSE(HasFatalFailure());
  enter_two_stars("0.0001", "100000");
  ASSERT_TRUE(wait_for_pixel(320, 239, BLUE, "run.png")) << stderr_text();
  for (const char* name : {"first.png", "second.png"}) {
    type("key alt+Return");
    std::this_thread::sleep_for(1s);
    const std::optional<RgbImage> s = wait_for_pixel(320, 239, BLUE, name);
    ASSERT_TRUE(s) << "star 1 is no longer at the picture's centre after " << name;
    EXPECT_EQ(picture_pixel(*s, 359, 239), GREEN) << "star 2's first dot";
  }
  ASSERT_TRUE(desktop_->request_close(window_));
  EXPECT_EQ(program_->exit_code_within(10s), 0) << stderr_text();
}

TEST_F(WindowEndToEnd, TheWindowManagerIsToldTheMinimumSize) {
  if (desktop_->shell("command -v xprop >/dev/null") != 0) GTEST_SKIP() << "needs xprop";
  start();
  ASSERT_FALSE(HasFatalFailure());
  std::string hints;
  ASSERT_EQ(desktop_->shell("xprop -id " + window_ + " WM_NORMAL_HINTS", &hints), 0);
  EXPECT_NE(hints.find("minimum size: 640 by 480"), std::string::npos) << hints;
  ASSERT_TRUE(desktop_->request_close(window_));
  EXPECT_EQ(program_->exit_code_within(10s), 0) << stderr_text();
}

// With standard input on a terminal the run switches its signal keys off
// (break checking); a crash puts them back before the process dies.
TEST_F(WindowEndToEnd, CrashGivesTheTerminalItsSignalKeysBack) {
  const PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  ASSERT_TRUE(terminal.signal_keys_on());
  start({}, terminal.path());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(terminal.wait_for_signal_keys_off());
  program_->kill(SIGSEGV);
  const std::optional<testing::ChildEnd> end = program_->wait_for(10s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->signal, SIGSEGV) << "exit code " << end->exit_code;
  EXPECT_TRUE(terminal.signal_keys_on());
}

struct LossCase {
  const char* name;
  void (*lose)(DesktopSession& desktop, const std::string& window);
  const char* reason;
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.name; }

class WindowLost : public WindowEndToEnd, public ::testing::WithParamInterface<LossCase> {};

// The window's display goes away during a run: the run still gives
// everything back (the trace complete, the snapshot written, the signal
// keys of the terminal on standard input), writes one line on stderr and
// ends as a hang-up does.
TEST_P(WindowLost, TheRunGivesEverythingBackAndEndsAsAHangUp) {
  const PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  start({"--trace", dir_->file("trace.csv"), "--snapshot", dir_->file("picture.png")}, terminal.path());
  ASSERT_FALSE(HasFatalFailure());
  enter_two_stars("0.0001", "100000");
  ASSERT_TRUE(wait_for_pixel(320, 239, BLUE, "run.png")) << stderr_text();
  GetParam().lose(*desktop_, window_);
  const std::optional<testing::ChildEnd> end = program_->wait_for(15s);
  ASSERT_TRUE(end) << "still running; stderr: " << stderr_text();
  EXPECT_EQ(end->signal, SIGHUP) << "exit code " << end->exit_code << ": " << stderr_text();

  const std::string errors = stderr_text();
  EXPECT_EQ(errors.find("vortanex: the window is lost: "), 0u) << errors;
  EXPECT_NE(errors.find(GetParam().reason), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

  const std::string trace = testing::read_file(dir_->file("trace.csv"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), '\n') << "the trace ends with a whole row";
  EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 3);
  const std::string picture = testing::read_file(dir_->file("picture.png"));
  ASSERT_GE(picture.size(), 20u) << "no snapshot";
  EXPECT_EQ(picture.substr(1, 3), "PNG");
  EXPECT_EQ(picture.substr(picture.size() - 8, 4), "IEND") << "a whole PNG";
  EXPECT_TRUE(terminal.signal_keys_on());
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowLost,
    ::testing::Values(LossCase{"ServerKilled", [](DesktopSession& d, const std::string&) { d.kill_server(); },
                               "connection to the X display"},
                      LossCase{"WindowDestroyed",
                               [](DesktopSession& d, const std::string& w) { ASSERT_TRUE(d.destroy_window(w)); },
                               // BadWindow, or BadDrawable when a drawing
                               // request is the first to fail.
                               "the window was destroyed (X error Bad"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vortanex
