/*
 * Checks how the program decides from the environment whether a window can be opened, and what it
 * says when it cannot. The first two tests call the library inside the test process and set
 * variables through ScopedEnvironment objects, so scopes and declaration order decide which value
 * each call sees. The last one starts the built program as a child and checks its exit status and
 * standard error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/window/window_presenter.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/desktop_session.h"
#include "support/scoped_environment.h"

namespace vortanex {
namespace {

using testing::ScopedEnvironment;

TEST(GraphicalDisplay, NeedsADesktopThatAnswers) {
  ScopedEnvironment no_driver("SDL_VIDEODRIVER", std::nullopt);
  // Wayland is ruled out as well, or a desktop the tests are started from could answer in place of
  // the X display under test.
  ScopedEnvironment no_wayland("WAYLAND_DISPLAY", std::nullopt);
  {
    ScopedEnvironment no_display("DISPLAY", std::nullopt);
    EXPECT_FALSE(graphical_display_available()) << "no $DISPLAY, no $WAYLAND_DISPLAY";
  }
  {
    ScopedEnvironment dead("DISPLAY", ":9876");
    EXPECT_FALSE(graphical_display_available()) << "a display with no server behind it";
  }
  testing::DesktopSession desktop(640, 480);
  // The skip comes after the two refusals, so those are checked even where Xvfb cannot start.
  if (!desktop.ok()) GTEST_SKIP() << "Xvfb cannot start here";
  ScopedEnvironment live("DISPLAY", desktop.display());
  EXPECT_TRUE(graphical_display_available());
}

TEST(GraphicalDisplay, TheReasonNamesTheDisplayTried) {
  ScopedEnvironment no_driver("SDL_VIDEODRIVER", std::nullopt);
  ScopedEnvironment no_wayland("WAYLAND_DISPLAY", std::nullopt);
  ScopedEnvironment dead("DISPLAY", ":9876");
  EXPECT_EQ(graphical_display_problem(), "cannot open the X display ':9876'");
  // The value is quoted: a control sequence in it is written as text.
  ScopedEnvironment hostile("DISPLAY", "\x1b]2;A\a:9876");
  // The escape and bell bytes appear as \033 and \a in $'...' pieces, between ordinary
  // single-quoted pieces, as a shell would accept them.
  EXPECT_EQ(graphical_display_problem(), "cannot open the X display ''$'\\033'']2;A'$'\\a'':9876'");
}

// The built program on a display that is not there: exactly one line on
// standard error, naming it (nothing from the libraries of a desktop that
// was never named).
TEST(GraphicalDisplay, TheProgramSaysSoInOneLine) {
  const testing::TempDir directory("vortanex-display-problem");
  testing::ChildOptions options;
  options.argv = {VORTANEX_BINARY, "--display", "window"};
  options.environment = {{"DISPLAY", ":9876"},
                         {"WAYLAND_DISPLAY", std::nullopt},
                         {"SDL_VIDEODRIVER", std::nullopt},
                         {"XDG_RUNTIME_DIR", std::nullopt}};
  options.stderr_path = directory.file("stderr.txt");
  options.directory = directory.path();
  testing::ChildProcess program(options);
  EXPECT_EQ(program.exit_code_within(std::chrono::seconds(20)), 2);
  const std::string text = testing::read_file(directory.file("stderr.txt"));
  EXPECT_EQ(text, "vortanex: the window display cannot be used here: cannot open the X display ':9876'\n");
}

}  // namespace
}  // namespace vortanex
