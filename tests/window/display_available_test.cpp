#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/window/window_presenter.h"
#include "support/desktop_session.h"

namespace vortanex {
namespace {

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(GraphicalDisplay, NeedsADesktopThatAnswers) {
  ScopedEnvironment no_driver("SDL_VIDEODRIVER", std::nullopt);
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
  if (!desktop.ok()) GTEST_SKIP() << "Xvfb cannot start here";
  ScopedEnvironment live("DISPLAY", desktop.display());
  EXPECT_TRUE(graphical_display_available());
}

}  // namespace
}  // namespace vortanex
