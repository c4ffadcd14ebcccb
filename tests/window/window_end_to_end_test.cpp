// The built program in its window on a private X server: typed at with
// xdotool, looked at with xwd, closed as a window manager closes windows.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/window/picture_layout.h"
#include "support/desktop_session.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::DesktopSession;
using testing::Screenshot;
using testing::WindowGeometry;

using Rgb3 = std::array<std::uint8_t, 3>;
constexpr Rgb3 BLUE{0, 0, 170}, GREEN{0, 170, 0}, WHITE{255, 255, 255};

// A pseudo-terminal for the program's standard input; the test keeps both
// ends open, so its settings can be read after the program has ended.
struct Pty {
  int master = -1, slave = -1;
  Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  std::string path() const { return slave >= 0 ? ttyname(slave) : ""; }
  bool signal_keys_on() const {
    termios settings{};
    return tcgetattr(slave, &settings) == 0 && (settings.c_lflag & ISIG) != 0;
  }
  // Waits until the program has switched the signal keys off.
  bool wait_for_signal_keys_off() const {
    for (int i = 0; i < 200 && signal_keys_on(); ++i) std::this_thread::sleep_for(50ms);
    return !signal_keys_on();
  }
};

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = std::make_unique<DesktopSession>(1600, 1200);
    if (!desktop_->ok()) GTEST_SKIP() << "Xvfb cannot start here";
    if (desktop_->shell("command -v xdotool xwd convert >/dev/null") != 0) {
      GTEST_SKIP() << "needs xdotool, xwd and ImageMagick's convert";
    }
    dir_ = fs::temp_directory_path() / ("vortanex-window-e2e-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    program_.reset();
    desktop_.reset();
    if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
  }

  // Starts the program in its window and waits for the window.
  void start(const std::vector<std::string>& options = {}, const std::string& stdin_path = "") {
    std::vector<std::string> argv{VORTANEX_BINARY, "--display", "window"};
    argv.insert(argv.end(), options.begin(), options.end());
    program_ = std::make_unique<ChildProcess>(
        argv,
        std::map<std::string, std::string>{{"DISPLAY", desktop_->display()},
                                           {"SDL_VIDEODRIVER", ""},
                                           {"SDL_AUDIODRIVER", "dummy"},
                                           // A sanitizer build would count the OpenGL
                                           // driver's own allocations as leaks.
                                           {"ASAN_OPTIONS", "detect_leaks=0"}},
        (dir_ / "stderr.txt").string(), dir_.string(), stdin_path);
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

  std::string stderr_text() const {
    std::ifstream in(dir_ / "stderr.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::optional<Screenshot> shot(const std::string& name) { return desktop_->screenshot((dir_ / name).string()); }

  // A pixel of the 640 x 480 picture on the screen, at the middle of its
  // scaled block.
  Rgb3 picture_pixel(const Screenshot& s, int x, int y) const {
    const PictureLayout layout = fit_picture(geometry_.width, geometry_.height);
    const int half = layout.scale / 2;
    return s.at(geometry_.x + layout.area.x + x * layout.scale + half, geometry_.y + layout.area.y + y * layout.scale + half);
  }

  // Waits until the picture shows `colour` at (x, y).
  std::optional<Screenshot> wait_for_pixel(int x, int y, Rgb3 colour, const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::optional<Screenshot> s;
    do {
      s = shot(name);
      if (s && picture_pixel(*s, x, y) == colour) return s;
      std::this_thread::sleep_for(200ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
  }

  int white_pixels(const Screenshot& s, int x0, int y0, int width, int height) const {
    int count = 0;
    for (int y = y0; y < y0 + height; ++y) {
      for (int x = x0; x < x0 + width; ++x) count += picture_pixel(s, x, y) == WHITE;
    }
    return count;
  }

  std::unique_ptr<DesktopSession> desktop_;
  std::unique_ptr<ChildProcess> program_;
  fs::path dir_;
  std::string window_;
  WindowGeometry geometry_;
};

TEST_F(WindowEndToEnd, StarsAreDrawnAndClosingTheWindowEndsTheRun) {
  start();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(geometry_.width % 640, 0);
  EXPECT_EQ(geometry_.width * 3, geometry_.height * 4) << "4:3 at a whole scale";
  enter_two_stars("0.0001", "100000");  // far longer than the test
  const std::optional<Screenshot> s = wait_for_pixel(320, 239, BLUE, "run.png");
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
  const std::optional<Screenshot> small = wait_for_pixel(320, 239, BLUE, "resized.png");
  ASSERT_TRUE(small) << "not redrawn after the resize";
  EXPECT_EQ(small->at(geometry_.x + 179, geometry_.y + 350), (Rgb3{0, 0, 0})) << "the bar left of the picture";

  // Hidden (unmapped) and shown again: the run goes on meanwhile.
  type("windowunmap --sync " + window_);
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(program_->running());
  type("windowmap --sync " + window_);
  EXPECT_TRUE(wait_for_pixel(320, 239, BLUE, "shown.png")) << "not redrawn when shown again";

  ASSERT_TRUE(desktop_->request_close(window_));
  EXPECT_EQ(program_->wait_for_exit(10s), 0) << stderr_text();
  EXPECT_FALSE(desktop_->find_window("vortanex", 1s)) << "the window is gone";
}

TEST_F(WindowEndToEnd, BreakKeyEndsTheRunAfterTheKeyWait) {
  start();
  ASSERT_FALSE(HasFatalFailure());
  enter_two_stars("0.0001", "100000");
  ASSERT_TRUE(wait_for_pixel(320, 239, BLUE, "run.png")) << stderr_text();
  type("key ctrl+Pause");
  // "*Break*" at the top left, the prompt on the next row, in white.
  std::optional<Screenshot> s;
  for (int i = 0; i < 50 && !(s && white_pixels(*s, 0, 16, 248, 16) > 0); ++i) {
    std::this_thread::sleep_for(100ms);
    s = shot("break.png");
  }
  ASSERT_TRUE(s);
  EXPECT_GT(white_pixels(*s, 0, 0, 56, 16), 0) << "*Break*";
  EXPECT_GT(white_pixels(*s, 0, 16, 248, 16), 0) << "Hit any key to return to system";
  EXPECT_TRUE(program_->running()) << "waits for a key";
  type("key space");
  EXPECT_EQ(program_->wait_for_exit(10s), 0) << stderr_text();
}

TEST_F(WindowEndToEnd, NormalEndClosesTheWindow) {
  start();
  ASSERT_FALSE(HasFatalFailure());
  reply("0.5");
  reply("1");
  type("key F10");
  EXPECT_EQ(program_->wait_for_exit(15s), 0) << stderr_text();
  EXPECT_FALSE(desktop_->find_window("vortanex", 1s));
}

// With standard input on a terminal the run switches its signal keys off
// (break checking); a crash puts them back before the process dies.
TEST_F(WindowEndToEnd, CrashGivesTheTerminalItsSignalKeysBack) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  ASSERT_TRUE(pty.signal_keys_on());
  start({}, pty.path());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(pty.wait_for_signal_keys_off());
  program_->send_signal(SIGSEGV);
  const std::optional<int> status = program_->wait_for_end(10s);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << "status " << *status;
  EXPECT_TRUE(pty.signal_keys_on());
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  start({"--trace", (dir_ / "trace.csv").string(), "--snapshot", (dir_ / "picture.png").string()}, pty.path());
  ASSERT_FALSE(HasFatalFailure());
  enter_two_stars("0.0001", "100000");
  ASSERT_TRUE(wait_for_pixel(320, 239, BLUE, "run.png")) << stderr_text();
  GetParam().lose(*desktop_, window_);
  const std::optional<int> status = program_->wait_for_end(15s);
  ASSERT_TRUE(status) << "still running; stderr: " << stderr_text();
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << "status " << *status << ": " << stderr_text();

  const std::string errors = stderr_text();
  EXPECT_EQ(errors.find("vortanex: the window is lost: "), 0u) << errors;
  EXPECT_NE(errors.find(GetParam().reason), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;

  const std::string trace = file_text(dir_ / "trace.csv");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), '\n') << "the trace ends with a whole row";
  EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 3);
  const std::string picture = file_text(dir_ / "picture.png");
  ASSERT_GE(picture.size(), 20u) << "no snapshot";
  EXPECT_EQ(picture.substr(1, 3), "PNG");
  EXPECT_EQ(picture.substr(picture.size() - 8, 4), "IEND") << "a whole PNG";
  EXPECT_TRUE(pty.signal_keys_on());
}

INSTANTIATE_TEST_SUITE_P(
    Displays, WindowLost,
    ::testing::Values(LossCase{"ServerKilled", [](DesktopSession& d, const std::string&) { d.kill_server(); },
                               "connection to the X display"},
                      LossCase{"WindowDestroyed",
                               [](DesktopSession& d, const std::string& w) { ASSERT_TRUE(d.destroy_window(w)); },
                               "BadWindow"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vortanex
