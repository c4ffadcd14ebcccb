// The window module: found from the program's own folder, loaded only
// when the window is asked about, refused with its reason when it cannot
// serve; and the program without it.
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/end_request.h"
#include "platform/window_module_loader.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/scoped_environment.h"

namespace vortanex {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The parent folders are made first because copy_file does not make them. A failure throws, which
// fails the test.
void place_file(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

// The program's folders, from the program's file: the build tree's, then
// the installed layout's; nothing else is looked at.
TEST(WindowModule, IsFoundBesideTheProgramInItsBuildTreeElseWhereItIsInstalled) {
  const testing::TempDir root("vortanex-module-layout");
  const std::string bin = root.file("bin");
  const std::string built = bin + "/" VORTANEX_BUILT_MODULE_FOLDER "/window.so";
  // lexically_normal resolves any ".." in the text alone, without the disk, so the path can be
  // built before its folders exist.
  const std::string installed =
      (fs::path(bin) / VORTANEX_INSTALLED_MODULE_FOLDER / "window.so").lexically_normal().string();
  fs::create_directories(bin);
  std::string error;

  EXPECT_EQ(find_window_module(bin, error), "");
  EXPECT_EQ(error, "its module is missing (looked for '" + built + "' and '" + installed + "')");

  // A folder of the module's name is no module.
  fs::create_directories(installed);
  EXPECT_EQ(find_window_module(bin, error), "");
  // This remove takes only an empty directory; it has to go because a file is copied to the same
  // path next.
  fs::remove(installed);

  place_file(VORTANEX_WINDOW_MODULE, installed);
  EXPECT_EQ(find_window_module(bin, error), installed);
  EXPECT_EQ(installed.find(".."), std::string::npos) << "the path is given without going up and down";

  // A program in its build tree uses its own build's module, whatever is
  // installed next to the tree.
  place_file(VORTANEX_WINDOW_MODULE, built);
  // The installed copy is still in place, so this result shows the order of preference and not
  // just the only match.
  EXPECT_EQ(find_window_module(bin, error), built);
}

TEST(WindowModule, OfThisBuildLoads) {
  const WindowModuleLoad load = load_window_module(VORTANEX_WINDOW_MODULE);
  ASSERT_NE(load.module, nullptr) << load.error;
  // Both variables are taken away so that the answer does not depend on the desktop the tests run
  // on.
  const testing::ScopedEnvironment no_display("DISPLAY", std::nullopt);
  const testing::ScopedEnvironment no_wayland("WAYLAND_DISPLAY", std::nullopt);
  EXPECT_EQ(load.module->display_problem(), "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

// The answer comes from SDL inside the module. (A suite of its own: SDL's
// video start hangs under qemu-user, where this one is left out.)
TEST(GraphicalDisplay, IsAskedThroughTheModule) {
  const WindowModuleLoad load = load_window_module(VORTANEX_WINDOW_MODULE);
  ASSERT_NE(load.module, nullptr) << load.error;
  const testing::ScopedEnvironment display("DISPLAY", ":9876");
  const testing::ScopedEnvironment no_wayland("WAYLAND_DISPLAY", std::nullopt);
  // SDL takes its video driver from this variable when it is set; a value such as "dummy" would
  // need no X server and so bypass the display named above.
  const testing::ScopedEnvironment no_driver("SDL_VIDEODRIVER", std::nullopt);
  EXPECT_EQ(load.module->display_problem(), "cannot open the X display ':9876'");
}

// The module's copy of the machine model watches the program's end
// request: a signal recorded by the program is seen inside the module.
TEST(WindowModule, SeesTheProgramsEndRequest) {
  // This module's display_problem() answers with the end request it sees, as decimal text: "0" for
  // none, then "15" for SIGTERM on Linux.
  const WindowModuleLoad load = load_window_module(VORTANEX_MODULE_SEEING_END_REQUEST);
  ASSERT_NE(load.module, nullptr) << load.error;
  // The watched number is a local of this test, so the watch has to stop before it goes out of
  // scope.
  std::atomic<int> request{0};
  watch_end_request(request);
  EXPECT_EQ(load.module->display_problem(), "0");
  record_end_request(SIGTERM);
  EXPECT_EQ(load.module->display_problem(), std::to_string(SIGTERM));
  stop_watching_end_request(request);
  EXPECT_EQ(load.module->display_problem(), "0");
}

// One module that must be turned down. `what` becomes the end of the test's name, so it must be
// unique and hold only letters, digits and underscores; `error` is compared whole.
struct RefusedModule {
  const char* what;
  std::string path;
  std::string error;
};

class WindowModuleRefused : public ::testing::TestWithParam<RefusedModule> {};

TEST_P(WindowModuleRefused, NamingWhy) {
  const WindowModuleLoad load = load_window_module(GetParam().path);
  EXPECT_EQ(load.module, nullptr);
  EXPECT_EQ(load.error, GetParam().error);
}

// Shared by the path and the expected text, as the loader's message begins with the file it could
// not open.
const std::string NO_FILE = "/nonexistent/window.so";
// The cases cover a file or a needed library that cannot be opened, a library that loads but has
// no entry, a differing version, an equal version from another build, and an entry that returns
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Modules, WindowModuleRefused,
    ::testing::Values(
        RefusedModule{"no_file", NO_FILE,
                      "its module cannot be loaded: " + NO_FILE + ": cannot open shared object file: No such file or "
                                                                  "directory"},
        RefusedModule{"a_library_missing", VORTANEX_MODULE_NEEDING_ABSENT_LIBRARY,
                      "its module cannot be loaded: libvortanex_test_absent_library.so: cannot open shared object "
                      "file: No such file or directory"},
        RefusedModule{"no_entry", VORTANEX_ABSENT_LIBRARY,
                      "'" + std::string(VORTANEX_ABSENT_LIBRARY) + "'" + " is not a window module"},
        RefusedModule{"another_version", VORTANEX_MODULE_OF_OTHER_VERSION,
                      "'" + std::string(VORTANEX_MODULE_OF_OTHER_VERSION) + "'" +
                          " is the window module of version '0.0.0' (this program is 1.0.0)"},
        RefusedModule{"another_machine_model", VORTANEX_MODULE_OF_OTHER_MACHINE,
                      "'" + std::string(VORTANEX_MODULE_OF_OTHER_MACHINE) + "'" +
                          " is the window module of another build of this version"},
        RefusedModule{"entry_gives_nothing", VORTANEX_MODULE_GIVING_NOTHING,
                      "'" + std::string(VORTANEX_MODULE_GIVING_NOTHING) + "'" +
                          " is not a window module (its entry gives no module)"}),
    [](const ::testing::TestParamInfo<RefusedModule>& info) { return std::string(info.param.what); });

// The built program, copied away from its build tree, with what a test
// puts beside it.
class WindowModuleRun : public ::testing::Test {
 protected:
  // folder_ is initialised before the body runs, so program() already has its path here. No module
  // lies beside the copy until a test places one.
  WindowModuleRun() : folder_("vortanex-module-run") { place_file(VORTANEX_BINARY, program()); }
  std::string program() const { return folder_.file("vortanex"); }
  std::string module_place() const { return folder_.file(VORTANEX_BUILT_MODULE_FOLDER "/window.so"); }

  struct Outcome {
    std::optional<int> exit_code;
    std::string out, err;
  };
  // Waits up to 60 seconds for `binary` to exit and only then reads its output files. Runs in one
  // test use the same two file names, so the texts are copied into the Outcome before returning.
  Outcome run(const std::string& binary, const std::vector<std::string>& args,
              const std::map<std::string, std::optional<std::string>>& environment,
              const std::string& input = "/dev/null") {
    testing::ChildOptions options;
    options.argv = {binary};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.environment = environment;
    // emplace leaves an existing entry alone, so a value the caller gave for this variable or the
    // next wins over the removal.
    options.environment.emplace("WAYLAND_DISPLAY", std::nullopt);
    options.environment.emplace("SDL_VIDEODRIVER", std::nullopt);
    options.stdin_path = input;
    options.stdout_path = folder_.file("stdout.txt");
    options.stderr_path = folder_.file("stderr.txt");
    options.directory = folder_.path();
    testing::ChildProcess child(options);
    Outcome outcome;
    outcome.exit_code = child.exit_code_within(60s);
    outcome.out = testing::read_file(folder_.file("stdout.txt"));
    outcome.err = testing::read_file(folder_.file("stderr.txt"));
    return outcome;
  }

  testing::TempDir folder_;
};

TEST_F(WindowModuleRun, WithoutItTheWindowIsNotAvailable) {
  const Outcome outcome = run(program(), {"--display", "window"}, {{"DISPLAY", ":9876"}});
  EXPECT_EQ(outcome.exit_code, 2);
  // The message is checked by its start and its last characters, because the second place is not
  // spelled out here. substr from position 0 also accepts a text shorter than `start`.
  const std::string start =
      "vortanex: the window display cannot be used here: its module is missing (looked for '" + module_place() +
      "' and '";
  EXPECT_EQ(outcome.err.substr(0, start.size()), start);
  EXPECT_TRUE(outcome.err.ends_with("')\n")) << outcome.err;
  EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
}

TEST_F(WindowModuleRun, WithoutItsLibrariesTheWindowIsNotAvailable) {
  place_file(VORTANEX_MODULE_NEEDING_ABSENT_LIBRARY, module_place());
  const Outcome outcome = run(program(), {"--display", "window"}, {{"DISPLAY", ":9876"}});
  EXPECT_EQ(outcome.exit_code, 2);
  EXPECT_EQ(outcome.err,
            "vortanex: the window display cannot be used here: its module cannot be loaded: "
            "libvortanex_test_absent_library.so: cannot open shared object file: No such file or directory\n");
}

// As with a desktop that does not answer: the terminal, else no display.
TEST_F(WindowModuleRun, TheAutomaticChoiceGoesOnWithoutIt) {
  place_file(VORTANEX_MODULE_NEEDING_ABSENT_LIBRARY, module_place());
  const std::string example = VORTANEX_EXAMPLES "/sun_earth.txt";
  const Outcome without = run(program(), {}, {{"DISPLAY", ":9876"}}, example);
  // The reference is the build tree's own program told to use no display and fed the same replies,
  // so equal output shows that the unusable module left the run unchanged.
  const Outcome headless = run(VORTANEX_BINARY, {"--display", "headless"}, {{"DISPLAY", std::nullopt}}, example);
  EXPECT_EQ(without.exit_code, 0);
  EXPECT_EQ(without.err, "");
  EXPECT_EQ(without.out, headless.out);
  // Two empty outputs would also be equal; this makes sure the reference really ran to its end.
  EXPECT_NE(headless.out.find("DONE"), std::string::npos);
}

// What the dynamic loader says it loads (LD_DEBUG=files): the window's
// libraries only where a window is asked about.
struct LoadCase {
  const char* what;
  std::vector<std::string> args;
  std::optional<std::string> display;
  bool loads_window;
};

class WindowModuleLoads : public WindowModuleRun, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(WindowModuleLoads, OnlyWhenTheWindowIsAskedAbout) {
  // The build tree's program is run, not the copy in folder_, so that its module can be found. The
  // exit code is left unchecked: only the loader's report matters, and it comes on standard error.
  const Outcome outcome =
      run(VORTANEX_BINARY, GetParam().args, {{"DISPLAY", GetParam().display}, {"LD_DEBUG", "files"}});
  // Without this check, a missing report would let the cases that expect no window library pass
  // for nothing.
  ASSERT_NE(outcome.err.find("libpng16.so"), std::string::npos) << "the loader's report is there";
  EXPECT_EQ(outcome.err.find("window.so") != std::string::npos, GetParam().loads_window);
  EXPECT_EQ(outcome.err.find("libSDL2") != std::string::npos, GetParam().loads_window);
}

// DISPLAY alone separates the two automatic cases: unset, the module stays unloaded; set to
// ":9876", it is loaded. An explicit headless run or --help does not load it even with DISPLAY
// set.
INSTANTIATE_TEST_SUITE_P(
    Runs, WindowModuleLoads,
    ::testing::Values(LoadCase{"headless", {"--display", "headless"}, ":9876", false},
                      LoadCase{"automatic_without_a_desktop", {}, std::nullopt, false},
                      LoadCase{"help", {"--help"}, ":9876", false},
                      LoadCase{"automatic_on_a_desktop", {}, ":9876", true},
                      LoadCase{"window", {"--display", "window"}, ":9876", true}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vortanex
