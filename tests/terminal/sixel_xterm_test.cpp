// The graphics screen as a sixel image in a real terminal: xterm in its
// VT340 mode on a virtual X display, photographed; the stars' dots must be
// where the picture puts them, scaled as the terminal's size demands.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <cstdio>

#include "support/child_process.h"
#include "support/files.h"
#include "support/x_server.h"

namespace vortanex {
namespace {

using testing::ChildProcess;

struct Dot {
  int x, y;
};

// Star 1 (blue) at the origin and star 2 (green) 1 AU to its right, both
// at rest: with a time step of 0 the picture never changes.
constexpr const char* STILL_STARS = "0\r\n1\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,0\r\n1\r\nQUIT,0\r\n";

class SixelInXterm : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xterm", "import", "convert"}) {
      if (!testing::on_path(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    if (!testing::find_program(VORTANEX_BINARY)) GTEST_SKIP() << "the program is not built";
    dir_.emplace("vortanex-sixel");
    testing::write_file(dir_->file("replies"), STILL_STARS);
    x_server_ = std::make_unique<testing::XServer>(1024, 768);
    if (!x_server_->ok()) GTEST_SKIP() << "Xvfb did not start";
  }
  void TearDown() override {
    xterm_.reset();
    x_server_.reset();
  }

  // The first pixel of a colour that is clearly blue or green.
  std::optional<Dot> find_dot(const std::string& pixels, bool green) const {
    std::istringstream in(pixels);
    for (std::string line; std::getline(in, line);) {
      int x, y, r, g, b;
      if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) != 5) continue;
      const bool blue_dot = b > 60 && r < 30 && g < 30;
      const bool green_dot = g > 60 && r < 30 && b < 30;
      if (green ? green_dot : blue_dot) return Dot{x, y};
    }
    return std::nullopt;
  }

  std::optional<testing::TempDir> dir_;
  std::unique_ptr<testing::XServer> x_server_;
  std::unique_ptr<ChildProcess> xterm_;
};

TEST_F(SixelInXterm, StarsDotsAreWhereThePictureHasThem) {
  // 100 x 40 cells of the 6 x 13 font: 600 x 520 pixels, so the picture
  // is shown at 600 / 640 of its size.
  const std::string run = testing::shell_quote(VORTANEX_BINARY) + " --display terminal < " +
                          testing::shell_quote(dir_->file("replies")) + "; sleep 60";
  testing::ChildOptions xterm;
  xterm.argv = {"xterm", "-ti", "vt340", "-fn", "fixed", "-geometry", "100x40+0+0", "-e", "sh", "-c", run};
  xterm.environment = x_server_->environment();
  xterm_ = std::make_unique<ChildProcess>(xterm);
  const std::string shot = dir_->file("shot.png");
  std::optional<Dot> blue, green;
  for (int attempt = 0; attempt < 40 && !(blue && green); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    testing::run_shell("import -window root " + testing::shell_quote(shot) + " 2>/dev/null", x_server_->environment());
    const std::string pixels = testing::run_shell("convert " + testing::shell_quote(shot) +
                                                  " -crop 640x560+0+0 txt:- 2>/dev/null | grep -v '#000000\\|#FFFFFF'")
                                   .output;
    blue = find_dot(pixels, false);
    green = find_dot(pixels, true);
  }
  ASSERT_TRUE(blue && green) << "no dots in " << shot;
  // Star 1 is drawn at picture pixel (320, 239), star 2 at (359, 239).
  const double scale = 600.0 / 640.0;
  const int border = 2;  // xterm's inner border
  EXPECT_NEAR(blue->x, border + 320 * scale, 3);
  EXPECT_NEAR(blue->y, border + 239 * scale, 3);
  EXPECT_NEAR(green->x - blue->x, 39 * scale, 2);
  EXPECT_EQ(green->y, blue->y);
}

// The end kept (the default): after the run, on xterm's normal screen, the
// picture is drawn again where it stood, the stars' dots in it, and the
// shell goes on below it.
TEST_F(SixelInXterm, TheLastPictureStaysAfterTheRun) {
  testing::write_file(dir_->file("short"), "0.01\r\n0.05\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,0\r\n1\r\nQUIT,0\r\n");
  const std::string marker = dir_->file("ended");
  const std::string run = testing::shell_quote(VORTANEX_BINARY) + " --display terminal < " +
                          testing::shell_quote(dir_->file("short")) + "; echo ended > " + testing::shell_quote(marker) +
                          "; sleep 60";
  testing::ChildOptions xterm;
  xterm.argv = {"xterm", "-ti", "vt340", "-fn", "fixed", "-geometry", "100x40+0+0", "-e", "sh", "-c", run};
  xterm.environment = x_server_->environment();
  xterm_ = std::make_unique<ChildProcess>(xterm);
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(marker)) << "the run did not end";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string shot = dir_->file("kept.png");
  testing::run_shell("import -window root " + testing::shell_quote(shot) + " 2>/dev/null", x_server_->environment());
  const std::string pixels = testing::run_shell("convert " + testing::shell_quote(shot) +
                                                " -crop 640x560+0+0 txt:- 2>/dev/null | grep -v '#000000\\|#FFFFFF'")
                                 .output;
  const std::optional<Dot> blue = find_dot(pixels, false);
  const std::optional<Dot> green = find_dot(pixels, true);
  ASSERT_TRUE(blue && green) << "no dots after the run in " << shot;
  EXPECT_EQ(green->y, blue->y);
  EXPECT_GT(green->x, blue->x);
}

// The pictures a second: sun_earth.txt at the default pace (about five
// seconds), its output logged by script(1) on the way to xterm, which
// passes the terminal's answers and its back-pressure on. Counted, not
// timed: the run's length is the pace's. Images were made at most five
// times a second (about 25 for this run); now up to 25 times, as xterm
// keeps up (about 113 here). The floor sits just above the old ceiling, so
// that a slow or busy machine's xterm, which takes its time over each
// image, still passes; the rate itself is measured by
// bench/terminal/sixel_frame_rate.sh.
TEST_F(SixelInXterm, PicturesAreSmoothWhereTheTerminalKeepsUp) {
  if (!testing::on_path("script")) GTEST_SKIP() << "script is not installed";
  testing::write_file(dir_->file("sun_earth"),
                      testing::read_file(std::string(VORTANEX_SOURCE_DIR) + "/examples/sun_earth.txt"));
  const std::string log = dir_->file("typescript");
  const std::string run = testing::shell_quote(VORTANEX_BINARY) + " --display terminal < " +
                          testing::shell_quote(dir_->file("sun_earth"));
  testing::ChildOptions xterm;
  xterm.argv = {"xterm", "-ti", "vt340", "-fn", "fixed", "-geometry", "110x45+0+0", "-e",
                "script", "-q", "-f", "-e", "-c", run, log};
  xterm.environment = x_server_->environment();
  xterm_ = std::make_unique<ChildProcess>(xterm);
  const std::optional<testing::ChildEnd> end = xterm_->wait_for(std::chrono::seconds(60));
  ASSERT_TRUE(end) << "the run did not end";
  const std::string output = testing::read_file(log);
  int images = 0;
  for (std::size_t at = output.find("\x1bP"); at != std::string::npos; at = output.find("\x1bP", at + 2)) ++images;
  std::printf("sun_earth.txt at the default pace: %d sixel images\n", images);
  EXPECT_GT(images, 30) << "about 5 s of run: more than the old five pictures a second";
}

}  // namespace
}  // namespace vortanex
