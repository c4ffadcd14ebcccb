// The desktop entry's command opens the window display as a desktop menu
// starts it (standard streams on /dev/null), in a window of the class the
// entry gives the desktop to match it by.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/desktop_session.h"
#include "support/files.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::DesktopSession;

// Collects the keys of the [Desktop Entry] group alone; a file that cannot be read gives an empty
// map.
std::map<std::string, std::string> desktop_entry(const std::string& path) {
  std::map<std::string, std::string> keys;
  std::ifstream in(path);
  bool in_group = false;
  for (std::string line; std::getline(in, line);) {
    // Each group header switches collecting on or off, so keys of later groups, such as another
    // Exec, do not overwrite these.
    if (line.starts_with("[")) in_group = line == "[Desktop Entry]";
    const std::size_t eq = line.find('=');
    // Splits at the first equals sign, so a value may contain more of them.
    if (in_group && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return keys;
}

TEST(DesktopEntry, ItsCommandOpensTheWindowOfItsWindowClass) {
  std::map<std::string, std::string> entry = desktop_entry(VORTANEX_DESKTOP_ENTRY);
  ASSERT_TRUE(entry.contains("Exec"));
  std::vector<std::string> command;
  std::istringstream words(entry["Exec"]);
  for (std::string word; words >> word;) command.push_back(word);
  ASSERT_FALSE(command.empty());
  EXPECT_EQ(command[0], "vortanex") << "the program as installed on the PATH";
  command[0] = VORTANEX_BINARY;

  DesktopSession desktop(1024, 768);
  if (!desktop.ok()) GTEST_SKIP() << "Xvfb cannot start here";
  if (desktop.shell("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "needs xdotool";
  testing::TempDir dir("vortanex-desktop-entry");
  {
    // Not told which display: the entry's command must choose the window.
    testing::ChildOptions options;
    options.argv = command;
    options.environment = {{"DISPLAY", desktop.display()},
                           {"SDL_VIDEODRIVER", std::nullopt},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"ASAN_OPTIONS", "detect_leaks=0"}};
    options.stderr_path = dir.file("stderr.txt");
    options.directory = dir.path();
    testing::ChildProcess program(options);
    const auto window = desktop.find_window("vortanex", 15s);
    ASSERT_TRUE(window) << "no window appeared";
    std::string same_class;
    EXPECT_EQ(desktop.shell("xdotool search --class '^" + entry["StartupWMClass"] + "$'", &same_class), 0);
    EXPECT_NE(same_class.find(*window), std::string::npos) << "StartupWMClass=" << entry["StartupWMClass"];
    // A short run: its end stays in the window (until a key or the close
    // button), not gone within a moment of "DONE ".
    ASSERT_EQ(desktop.shell("xdotool windowfocus --sync " + *window), 0);
    for (const char* keys : {"type --delay 20 0.5", "key Return", "type --delay 20 1", "key Return", "key F10"}) {
      ASSERT_EQ(desktop.shell(std::string("xdotool ") + keys), 0) << keys;
    }
    std::string title;
    for (int i = 0; i < 100 && title.find("press a key to close") == std::string::npos; ++i) {
      std::this_thread::sleep_for(100ms);
      title.clear();
      desktop.shell("xdotool getwindowname " + *window, &title);
    }
    EXPECT_NE(title.find("press a key to close"), std::string::npos) << title;
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program.running()) << "the end is kept";
    ASSERT_TRUE(desktop.request_close(*window));
    EXPECT_EQ(program.exit_code_within(10s), 0);
  }
  if (HasFailure()) dir.keep();
}

}  // namespace
}  // namespace vortanex
