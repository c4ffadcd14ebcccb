// The node runner is the native program in WebAssembly: the same replies
// give the same bytes on standard output, the same trace, the same
// snapshot and the same exit status, with and without NO87.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"

namespace vortanex::testing {
namespace {

// What one finished run leaves behind, held as contents rather than paths, because the folder the
// files lie in belongs to run() and its object is gone when the caller compares.
struct Outcome {
  ChildEnd end;
  std::string stdout_bytes, stderr_bytes, trace, snapshot;
};

// A missing file becomes the text "(none)", so two runs that both wrote nothing compare equal,
// while an empty file gives an empty string and still differs from an absent one.
std::string read_if_there(const std::string& path) {
  return std::filesystem::exists(path) ? read_file(path) : std::string("(none)");
}

// One program (`command`) on `input`, in a folder of its own where the
// outputs asked for by `args` are trace.csv and snapshot.png.
Outcome run(const std::vector<std::string>& command, const std::string& input, const std::vector<std::string>& args,
            const std::optional<std::string>& no87) {
  const TempDir dir("vortanex-web");
  ChildOptions options;
  options.argv = command;
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  // Neither display variable is given a value, so the desktop the tests are started from does not
  // steer the runs; NO87 is the one variable the caller varies.
  options.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"NO87", no87}};
  options.stdin_path = input;
  options.stdout_path = dir.file("stdout");
  options.stderr_path = dir.file("stderr");
  options.new_session = true;
  options.directory = dir.path();
  ChildProcess program(options);
  Outcome outcome;
  // The files are read only after the process has ended, since until then they may be incomplete.
  outcome.end = program.wait();
  outcome.stdout_bytes = read_file(*options.stdout_path);
  outcome.stderr_bytes = read_file(*options.stderr_path);
  // The arguments name these files without a folder, so they land in the child's working
  // directory, which is `dir`. They are optional, unlike the two streams, because some command
  // lines write neither.
  outcome.trace = read_if_there(dir.file("trace.csv"));
  outcome.snapshot = read_if_there(dir.file("snapshot.png"));
  return outcome;
}

// The native run is the reference, and each program gets a folder of its own, so neither can
// overwrite or pick up the other's files.
void expect_same_run(const std::string& input, const std::vector<std::string>& args,
                     const std::optional<std::string>& no87) {
  const Outcome native = run({VORTANEX_BINARY}, input, args, no87);
  const Outcome node = run({VORTANEX_NODE_RUNNER}, input, args, no87);
  EXPECT_EQ(node.end.exit_code, native.end.exit_code);
  // A process ended by a signal has no ordinary exit status, so the signal is compared separately.
  EXPECT_EQ(node.end.signal, native.end.signal);
  EXPECT_EQ(node.stdout_bytes, native.stdout_bytes);
  EXPECT_EQ(node.stderr_bytes, native.stderr_bytes);
  // Whole files compared as bytes; a difference would print pages of them.
  EXPECT_TRUE(node.trace == native.trace) << "the traces differ";
  EXPECT_TRUE(node.snapshot == native.snapshot) << "the snapshots differ";
  // Two runs that both failed to write a trace would pass the comparison above as "(none)" against
  // "(none)". Checking one side is enough, as the two are already expected to be equal.
  EXPECT_NE(native.trace, "(none)");
}

// Every reply file: the examples and the golden runs' keys.
std::vector<std::string> reply_files() {
  std::vector<std::string> files;
  for (const char* folder : {"/examples", "/tests/data/golden"}) {
    // Subfolders are not entered, and a missing folder makes the iterator throw instead of giving
    // an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VORTANEX_SOURCE_DIR) + folder)) {
      const std::string path = entry.path().string();
      if (path.ends_with(".txt") || path.ends_with(".keys")) files.push_back(path);
    }
  }
  // The order of a directory listing is unspecified; sorting gives the test cases the same order
  // on each machine.
  std::sort(files.begin(), files.end());
  return files;
}

struct Arithmetic {
  const char* name;
  std::optional<std::string> no87;
};

// GoogleTest finds this by argument-dependent lookup and shows the label instead of the bytes of
// the struct.
void PrintTo(const Arithmetic& a, std::ostream* out) { *out << a.name; }

class NodeRunner : public ::testing::TestWithParam<std::tuple<std::string, Arithmetic>> {};

TEST_P(NodeRunner, RunsAsTheNativeProgramByteForByte) {
  const auto& [input, arithmetic] = GetParam();
  expect_same_run(input, {"--display", "headless", "--trace", "trace.csv", "--snapshot", "snapshot.png"}, arithmetic.no87);
}

// Combine pairs each reply file with each of the three settings, so ten files would make thirty
// tests. The two NO87 texts, "1" and a sentence, check that both programs read the variable's
// value alike.
INSTANTIATE_TEST_SUITE_P(
    Replies, NodeRunner,
    ::testing::Combine(::testing::ValuesIn(reply_files()),
                       ::testing::Values(Arithmetic{"x87", std::nullopt}, Arithmetic{"NO87", "1"},
                                         Arithmetic{"NO87_text", "no coprocessor here"})),
    [](const auto& info) {
      // The folder is part of the name to keep apart files with the same stem:
      // examples/sun_earth.txt with the setting NO87 becomes examples_sun_earth_NO87. GoogleTest
      // needs the names in a suite to be unique.
      const std::filesystem::path path(std::get<0>(info.param));
      std::string name = path.parent_path().filename().string() + "_" + path.stem().string() + "_" +
                         std::get<1>(info.param).name;
      for (char& c : name) {
        // Test names may hold only letters, digits and underscores. The cast is needed because
        // isalnum is undefined for negative values, which a plain char may have.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// What the command line and the files do beside a run: the same messages
// and exit statuses.
struct CommandCase {
  // Used unchanged as the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class NodeRunnerCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(NodeRunnerCommand, AnswersAsTheNativeProgram) {
  const CommandCase& c = GetParam();
  const Outcome native = run({VORTANEX_BINARY}, std::string(VORTANEX_SOURCE_DIR) + "/examples/sun_earth.txt", c.args,
                             std::nullopt);
  const Outcome node = run({VORTANEX_NODE_RUNNER}, std::string(VORTANEX_SOURCE_DIR) + "/examples/sun_earth.txt",
                           c.args, std::nullopt);
  EXPECT_EQ(node.end.exit_code, native.end.exit_code);
  EXPECT_EQ(node.stdout_bytes, native.stdout_bytes);
  EXPECT_EQ(node.stderr_bytes, native.stderr_bytes);
  // Cases such as --version write no trace, so "(none)" on both sides is a valid result here.
  EXPECT_TRUE(node.trace == native.trace) << "the traces differ";
}

INSTANTIATE_TEST_SUITE_P(
    Options, NodeRunnerCommand,
    ::testing::Values(CommandCase{"version", {"--version"}},
                      CommandCase{"unknown_option", {"--frobnicate"}},
                      CommandCase{"trace_in_a_missing_folder", {"--trace", "no/such/folder/trace.csv"}},
                      CommandCase{"every_tenth_pass", {"--display", "headless", "--trace", "trace.csv", "--trace-every", "10"}},
                      CommandCase{"trace_limit", {"--trace", "trace.csv", "--trace-limit", "20K"}},
                      CommandCase{"speed", {"--display", "headless", "--speed", "max", "--trace", "trace.csv"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The native program's help with the sections of the displays that only it
// has (each a paragraph "Keys in the window:", "Keys on a terminal ...").
std::string without_other_displays(const std::string& help) {
  std::string kept;
  std::size_t start = 0;
  while (start < help.size()) {
    std::size_t end = help.find("\n\n", start);
    // The blank line stays with the paragraph before it, so what is kept joins up as it stood:
    // "A\n\nKeys in the window:\nx\n\nB" gives "A\n\nB". The last paragraph may have no blank line
    // after it and then runs to the end of the text.
    end = end == std::string::npos ? help.size() : end + 2;
    const std::string paragraph = help.substr(start, end - start);
    if (!paragraph.starts_with("Keys in the window:") && !paragraph.starts_with("Keys on a terminal")) kept += paragraph;
    start = end;
  }
  return kept;
}

TEST(NodeRunnerHelp, IsTheNativeHelpWithTheHeadlessDisplayAlone) {
  const std::string input = std::string(VORTANEX_SOURCE_DIR) + "/examples/sun_earth.txt";
  const Outcome native = run({VORTANEX_BINARY}, input, {"--help"}, std::nullopt);
  const Outcome node = run({VORTANEX_NODE_RUNNER}, input, {"--help"}, std::nullopt);
  EXPECT_EQ(node.end.exit_code, 0);
  // Without this heading in the native help the filter might have nothing to remove, and the
  // comparison below would no longer show that the sections differ.
  ASSERT_NE(native.stdout_bytes.find("Keys in the window:"), std::string::npos);
  EXPECT_EQ(node.stdout_bytes, without_other_displays(native.stdout_bytes));
}

}  // namespace
}  // namespace vortanex::testing
