// The built program's own outputs under hostile conditions: a reader that
// goes away, a file-size limit, a full device, closed standard descriptors,
// and a trace that would grow without end. A failure is never passed off as
// success, and a file is never left half-written over a good one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_run.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/png_image.h"
#include "support/test_user.h"

namespace vortanex::testing {
namespace {

namespace fs = std::filesystem;

// Three stars for 20 years at a step of 0.001: 20,000 passes, long enough
// that a reader who leaves after the dialogue leaves before "DONE ".
const std::string FIGURE_EIGHT =
    "0.001\r\n20\r\n0,0\r\n-3.38239979,-3.13689874\r\n1\r\n2.91001308,-0.72926259\r\n1.69119989,1.56844937\r\n"
    "1\r\n-2.91001308,0.72926259\r\n1.69119989,1.56844937\r\n1\r\nQUIT,0\r\n";
// A star and a companion for 0.1 years: a short run that draws the picture.
const std::string SHORT_ORBIT = "0.001\r\n0.1\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n0\r\nQUIT,0\r\n";
// A time step of 0: the run never ends.
const std::string ENDLESS = "0\r\n1\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n0\r\nQUIT,0\r\n";
const std::string DIALOGUE_END = "QUIT,0\r\n";

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

std::size_t lines_of(const std::string& text) {
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

// The built program as a child, set up as a test needs it: standard input
// from a file, standard output to a file or to a given descriptor, some of
// descriptors 0-2 closed, a file-size limit. No terminal, no display.
struct Launch {
  Launch(std::vector<std::string> arguments, std::string stdin_bytes)
      : args(std::move(arguments)), input(std::move(stdin_bytes)) {}
  std::vector<std::string> args;
  std::string input;
  int output_fd = -1;            // standard output: this descriptor instead of a file
  std::vector<int> closed;       // descriptors left closed
  std::optional<rlim_t> file_size_limit;
  std::vector<std::string> environment;
  std::optional<TestUser> user;  // the program runs as this user
};

class Child {
 public:
  Child(const Launch& launch, const std::string& dir)
      : in_path_(dir + "/stdin"), out_path_(dir + "/stdout"), err_path_(dir + "/stderr"),
        process_(options_for(launch, in_path_, out_path_, err_path_)) {}

  pid_t pid() const { return process_.pid(); }
  // The wait status.
  int wait() {
    const ChildEnd end = process_.wait();
    return end.signal != 0 ? W_EXITCODE(0, end.signal) : W_EXITCODE(end.exit_code, 0);
  }
  std::string out() const { return read_file(out_path_); }
  std::string err() const { return read_file(err_path_); }

 private:
  static ChildOptions options_for(const Launch& launch, const std::string& in_path, const std::string& out_path,
                                  const std::string& err_path) {
    write_file(in_path, launch.input);
    ChildOptions options;
    options.argv = {VORTANEX_BINARY, "--display=headless"};
    options.argv.insert(options.argv.end(), launch.args.begin(), launch.args.end());
    options.inherit_environment = false;
    for (const std::string& entry : launch.environment) {
      const std::size_t equals = entry.find('=');
      options.environment[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
    options.stdin_path = in_path;
    options.stdout_path = out_path;
    options.stdout_descriptor = launch.output_fd;
    options.stderr_path = err_path;
    options.new_session = true;
    options.closed_streams = launch.closed;
    options.file_size_limit = launch.file_size_limit;
    options.user = launch.user;
    return options;
  }

  std::string in_path_, out_path_, err_path_;
  ChildProcess process_;
};

// Waits (boundedly) until `done` holds.
template <typename Condition>
bool eventually(Condition done) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class OutputFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    io_ = io_dir_.path();
    files_ = files_dir_.path();
  }
  std::string file(const char* name) const { return files_ + "/" + name; }

  TempDir io_dir_{"vortanex-io"}, files_dir_{"vortanex-outputs"};
  std::string io_;     // the child's standard streams
  std::string files_;  // the outputs it writes, and nothing else
};

// The reader of standard output leaves once the dialogue is over: the
// write of "DONE " fails. That is "Device I/O error" (the report goes
// nowhere, as the output is gone), and the run still ends through the
// whole give-back: the trace complete, the snapshot written.
TEST_F(OutputFaults, ReaderLeavingStandardOutputIsAFailedWriteAndEverythingIsKept) {
  Child reference({{"--trace", file("reference.csv")}, FIGURE_EIGHT}, io_);
  ASSERT_TRUE(WIFEXITED(reference.wait()));
  const std::string whole_output = reference.out();
  const std::size_t dialogue_length = whole_output.find(DIALOGUE_END) + DIALOGUE_END.size();
  ASSERT_NE(whole_output.find(DIALOGUE_END), std::string::npos) << whole_output;
  ASSERT_NE(whole_output.find("DONE ", dialogue_length), std::string::npos);

  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  Launch launch{{"--trace", file("t.csv"), "--snapshot", file("s.png")}, FIGURE_EIGHT};
  launch.output_fd = pipe_ends[1];
  Child child(launch, io_);
  ::close(pipe_ends[1]);
  std::string read_so_far;
  while (read_so_far.size() < dialogue_length) {
    char buffer[256];
    const ssize_t got = ::read(pipe_ends[0], buffer, std::min(sizeof buffer, dialogue_length - read_so_far.size()));
    if (got <= 0) break;
    read_so_far.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);  // as `head -c` does
  const int status = child.wait();

  EXPECT_EQ(read_so_far, whole_output.substr(0, dialogue_length));
  ASSERT_TRUE(WIFEXITED(status)) << "died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a report's end";
  EXPECT_EQ(child.err(), "");
  EXPECT_EQ(read_file(file("t.csv")), read_file(file("reference.csv"))) << "the trace is whole";
  const PaletteImage picture = read_png(file("s.png"));
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 480);
  EXPECT_EQ(names_in(files_), (std::set<std::string>{"reference.csv", "t.csv", "s.png"}));
}

TEST_F(OutputFaults, ReaderGoneBeforeTheFirstPromptEndsTheRunAsAReport) {
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  ::close(pipe_ends[0]);
  Launch launch{{"--trace", file("t.csv")}, SHORT_ORBIT};
  launch.output_fd = pipe_ends[1];
  Child child(launch, io_);
  ::close(pipe_ends[1]);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status)) << "died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(file("t.csv")), "pass,t,star,x,y,vx,vy,m\n") << "committed before pass 0";
}

// With a limit of 1,024 bytes per file (`ulimit -f 1`) neither output
// fits: both previous files stay as they were, no temporary is left, each
// failure has its line, and the status says that something was lost.
TEST_F(OutputFaults, AFileSizeLimitLeavesThePreviousFilesAndEndsWithStatus1) {
  write_file(file("t.csv"), "the previous trace\n");
  write_file(file("s.png"), "the previous picture");
  Launch launch{{"--trace", file("t.csv"), "--snapshot", file("s.png")}, FIGURE_EIGHT};
  launch.file_size_limit = 1024;
  Child child(launch, io_);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status)) << "died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string err = child.err();
  EXPECT_EQ(lines_of(err), 2u) << err;
  EXPECT_NE(err.find("vortanex: trace '" + file("t.csv") + "' not written: File too large\n"), std::string::npos) << err;
  EXPECT_NE(err.find("vortanex: snapshot '" + file("s.png") + "' not written: File too large\n"), std::string::npos)
      << err;
  EXPECT_NE(child.out().find("DONE "), std::string::npos) << "the run went to its end";
  EXPECT_EQ(read_file(file("t.csv")), "the previous trace\n");
  EXPECT_EQ(read_file(file("s.png")), "the previous picture");
  EXPECT_EQ(names_in(files_), (std::set<std::string>{"t.csv", "s.png"}));
}

// A command line refused after the outputs were opened (here the display,
// as there is no terminal) leaves the previous files as they were, and
// no temporary file.
TEST_F(OutputFaults, ARefusedCommandLineLeavesThePreviousFiles) {
  write_file(file("t.csv"), "the previous trace\n");
  write_file(file("s.png"), "the previous picture");
  const BinaryRun run =
      run_binary({"--display", "terminal", "--trace", file("t.csv"), "--snapshot", file("s.png")}, SHORT_ORBIT);
  EXPECT_EQ(run.exit_code, 2) << run.stderr_bytes;
  EXPECT_EQ(read_file(file("t.csv")), "the previous trace\n");
  EXPECT_EQ(read_file(file("s.png")), "the previous picture");
  EXPECT_EQ(names_in(files_), (std::set<std::string>{"t.csv", "s.png"}));
}

struct FullDeviceCase {
  const char* name;
  const char* option;
};

class FullDevice : public OutputFaults, public ::testing::WithParamInterface<FullDeviceCase> {};

TEST_P(FullDevice, IsAFailedOutputWithStatus1) {
  Child child({{GetParam().option, "/dev/full"}, SHORT_ORBIT}, io_);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(child.err(), std::string("vortanex: ") + (GetParam().option + 2) +
                             " '/dev/full' not written: No space left on device\n");
}

INSTANTIATE_TEST_SUITE_P(Outputs, FullDevice,
                         ::testing::Values(FullDeviceCase{"Snapshot", "--snapshot"}, FullDeviceCase{"Trace", "--trace"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The previous trace stays readable while the run goes on; the new one
// replaces it when the run ends, here by a terminating signal.
TEST_F(OutputFaults, ThePreviousTraceStaysUntilTheRunEndsAndASignalCommitsTheNewOne) {
  write_file(file("t.csv"), "the previous trace\n");
  Child child({{"--trace", file("t.csv")}, ENDLESS}, io_);
  ASSERT_TRUE(eventually([&] { return child.out().find(DIALOGUE_END) != std::string::npos; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(read_file(file("t.csv")), "the previous trace\n");
  EXPECT_EQ(names_in(files_).size(), 2u) << "the new trace is written beside it";
  kill(child.pid(), SIGTERM);
  const int status = child.wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  const std::string trace = read_file(file("t.csv"));
  EXPECT_EQ(trace.rfind("pass,t,star,x,y,vx,vy,m\n0,0,1,", 0), 0u) << trace.substr(0, 100);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), '\n') << "whole rows only";
  EXPECT_EQ(names_in(files_), (std::set<std::string>{"t.csv"}));
}

TEST_F(OutputFaults, AReportCommitsTheTraceWrittenSoFar) {
  write_file(file("t.csv"), "the previous trace\n");
  Child child({{"--trace", file("t.csv")}, read_file(std::string(VORTANEX_TEST_DATA) +
                                                           "/golden/close_encounter_overflow.keys")},
              io_);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(child.out().find("Overflow in line 510"), std::string::npos);
  const std::string trace = read_file(file("t.csv"));
  EXPECT_EQ(trace.rfind("pass,t,star,x,y,vx,vy,m\n", 0), 0u);
  EXPECT_GT(lines_of(trace), 2u);
  EXPECT_EQ(names_in(files_), (std::set<std::string>{"t.csv"}));
}

// A descriptor 0-2 left closed by the parent is not taken by the trace:
// the trace holds the table and nothing else.
struct ClosedCase {
  const char* name;
  int fd;
  std::vector<std::string> more_args;
};

class ClosedDescriptor : public OutputFaults, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ClosedDescriptor, TheTraceGetsOnlyTheTable) {
  Launch launch{{"--trace", file("t.csv")}, SHORT_ORBIT};
  launch.args.insert(launch.args.end(), GetParam().more_args.begin(), GetParam().more_args.end());
  launch.closed = {GetParam().fd};
  Child child(launch, io_);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string trace = read_file(file("t.csv"));
  EXPECT_EQ(trace.rfind("pass,t,star,x,y,vx,vy,m\n", 0), 0u) << trace.substr(0, 200);
  for (const char* stray : {"TIME INTERVAL", "DONE", "Input past end", "vortanex:"}) {
    EXPECT_EQ(trace.find(stray), std::string::npos) << stray << " in the trace";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ClosedDescriptor,
    ::testing::Values(ClosedCase{"StandardInput", 0, {}}, ClosedCase{"StandardOutput", 1, {}},
                      // The stop of the trace is told on standard error at once.
                      ClosedCase{"StandardError", 2, {"--trace-limit", "1K"}}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> rows_of(const std::string& csv) {
  std::vector<std::string> rows;
  std::istringstream in(csv);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::uint64_t pass_of(const std::string& row) { return std::stoull(row.substr(0, row.find(','))); }

TEST_F(OutputFaults, TraceEveryKeepsPassZeroAndEveryNthPass) {
  Child whole({{"--trace", file("whole.csv")}, FIGURE_EIGHT}, io_);
  ASSERT_TRUE(WIFEXITED(whole.wait()));
  Child sampled({{"--trace", file("sampled.csv"), "--trace-every", "1000"}, FIGURE_EIGHT}, io_);
  const int status = sampled.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> expected;
  for (const std::string& row : rows_of(read_file(file("whole.csv")))) {
    if (row.starts_with("pass") || pass_of(row) % 1000 == 0) expected.push_back(row);
  }
  const std::vector<std::string> rows = rows_of(read_file(file("sampled.csv")));
  EXPECT_EQ(rows, expected);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(pass_of(rows[1]), 0u);
  EXPECT_EQ(pass_of(rows[4]), 1000u);
}

// The trace ends cleanly at the limit, after a whole pass, with one line
// on standard error; the run goes on to its end.
TEST_F(OutputFaults, TraceLimitStopsTheTraceNotTheRun) {
  Child child({{"--trace", file("t.csv"), "--trace-limit", "10K"}, FIGURE_EIGHT}, io_);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(child.out().find("DONE "), std::string::npos);
  const std::string trace = read_file(file("t.csv"));
  EXPECT_LE(trace.size(), 10240u);
  EXPECT_GT(trace.size(), 10240u - 3 * 100) << "it stopped at the pass that no longer fits";
  const std::vector<std::string> rows = rows_of(trace);
  ASSERT_GE(rows.size(), 4u);
  const std::uint64_t last = pass_of(rows.back());
  EXPECT_EQ(rows.back().substr(rows.back().find(',', rows.back().find(',') + 1) + 1, 2), "3,") << "a whole pass";
  EXPECT_EQ(child.err(), "vortanex: trace '" + file("t.csv") + "': stopped after pass " + std::to_string(last) +
                             ": the trace limit of 10K (--trace-limit) is reached\n");
}


// A target that cannot be written, whichever output it is for, is refused
// at start-up: one line, status 2, nothing run, every file as it was.
struct UnwritableCase {
  const char* name;
  const char* option;
  // Makes the target in the folder (with the program's user); its path.
  std::string (*make)(const std::string& folder);
  std::optional<TestUser> user;  // the program's user; none: the test's own
  const char* reason;
};

class UnwritableTarget : public OutputFaults, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableTarget, IsRefusedAtStartUpWithTheReason) {
  const UnwritableCase& c = GetParam();
  if (!can_become_other_users()) GTEST_SKIP() << "needs the superuser, to act as other users";
  const std::string target = c.make(files_);
  const std::set<std::string> before = names_in(files_);
  Launch launch{{c.option, target}, SHORT_ORBIT};
  launch.user = c.user;
  Child child(launch, io_);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(child.out(), "") << "nothing ran";
  const std::string err = child.err();
  EXPECT_EQ(err.rfind("vortanex: cannot write the " + std::string(c.option + 2) + " '" + target + "': ", 0), 0u)
      << err;
  EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  EXPECT_EQ(lines_of(err), 1u) << err;
  EXPECT_EQ(names_in(files_), before);
  for (const std::string& name : before) {
    if (fs::is_regular_file(files_ + "/" + name)) {
      EXPECT_EQ(read_file(files_ + "/" + name), "the previous file\n");
    }
  }
}

// A read-only file of the superuser's, in a folder that takes anyone's
// files.
std::string read_only_file(const std::string& folder) {
  chmod(folder.c_str(), 0777);
  write_file(folder + "/ro.out", "the previous file\n");
  chmod((folder + "/ro.out").c_str(), 0444);
  return folder + "/ro.out";
}

// A link that "nobody" planted in a sticky folder open to all, naming a
// file that anyone may write.
std::string planted_link(const std::string& folder) {
  chmod(folder.c_str(), 01777);
  write_file(folder + "/victim", "the previous file\n");
  chmod((folder + "/victim").c_str(), 0666);
  const std::string link = folder + "/link.out";
  fs::create_symlink(folder + "/victim", link);
  if (lchown(link.c_str(), NOBODY.uid, NOBODY.gid) != 0) throw std::runtime_error("lchown");
  return link;
}

std::string fifo_nobody_reads(const std::string& folder) {
  const std::string fifo = folder + "/fifo";
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  return fifo;
}

std::string a_folder(const std::string& folder) {
  fs::create_directory(folder + "/sub");
  return folder + "/sub";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UnwritableTarget,
    ::testing::Values(
        UnwritableCase{"ReadOnlyTrace", "--trace", read_only_file, NOBODY, "Permission denied"},
        UnwritableCase{"ReadOnlySnapshot", "--snapshot", read_only_file, NOBODY, "Permission denied"},
        UnwritableCase{"PlantedLinkForAUser", "--trace", planted_link, SOMEBODY_ELSE, "is not followed"},
        UnwritableCase{"PlantedLinkForTheSuperuserTrace", "--trace", planted_link, std::nullopt, "is not followed"},
        UnwritableCase{"PlantedLinkForTheSuperuserSnapshot", "--snapshot", planted_link, std::nullopt,
                       "is not followed"},
        UnwritableCase{"FifoNobodyReadsTrace", "--trace", fifo_nobody_reads, std::nullopt, "No such device or address"},
        UnwritableCase{"FifoNobodyReadsSnapshot", "--snapshot", fifo_nobody_reads, std::nullopt,
                       "No such device or address"},
        UnwritableCase{"FolderTrace", "--trace", a_folder, std::nullopt, ": Is a directory\n"},
        UnwritableCase{"FolderSnapshot", "--snapshot", a_folder, std::nullopt, ": Is a directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// One file named for both outputs, by one name or through a link: one
// would replace the other, so the command line is refused.
TEST_F(OutputFaults, OneFileForBothOutputsIsRefused) {
  write_file(file("same.out"), "the previous file\n");
  fs::create_symlink("same.out", file("link.out"));
  for (const char* snapshot : {"same.out", "link.out"}) {
    SCOPED_TRACE(snapshot);
    Child child({{"--trace", file("same.out"), "--snapshot", file(snapshot)}, SHORT_ORBIT}, io_);
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(child.err(), "vortanex: the trace '" + file("same.out") + "' and the snapshot '" + file(snapshot) +
                               "' are the same file\n");
    EXPECT_EQ(read_file(file("same.out")), "the previous file\n");
    EXPECT_EQ(names_in(files_), (std::set<std::string>{"same.out", "link.out"}));
  }
}

// The longest name a folder takes works for both outputs alike.
TEST_F(OutputFaults, TheLongestNameIsWrittenForBothOutputs) {
  const std::string trace = file(std::string(254, 't').append("1").c_str());
  const std::string snapshot = file(std::string(254, 's').append("2").c_str());
  Child child({{"--trace", trace, "--snapshot", snapshot}, SHORT_ORBIT}, io_);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << child.err();
  EXPECT_EQ(read_file(trace).rfind("pass,t,star,x,y,vx,vy,m\n0,", 0), 0u);
  EXPECT_EQ(read_png(snapshot).width, 640);
  EXPECT_EQ(names_in(files_).size(), 2u);
}

// A limit below one pass keeps to the limit: the header alone where it
// fits, else an empty file; the stop is told as any other. (Pass 0 of the
// two stars takes 41 bytes after the 24 of the header.)
TEST_F(OutputFaults, ATraceLimitBelowOnePassKeepsToTheLimit) {
  struct Case {
    const char* limit;
    const char* trace;
  };
  for (const Case& c : {Case{"1", ""}, Case{"23", ""}, Case{"24", "pass,t,star,x,y,vx,vy,m\n"},
                        Case{"64", "pass,t,star,x,y,vx,vy,m\n"}}) {
    SCOPED_TRACE(c.limit);
    Child child({{"--trace", file("t.csv"), "--trace-limit", c.limit}, SHORT_ORBIT}, io_);
    const int status = child.wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(file("t.csv")), c.trace);
    EXPECT_EQ(child.err(), "vortanex: trace '" + file("t.csv") + "': stopped before pass 0: the trace limit of " +
                               c.limit + " (--trace-limit) is reached\n");
  }
}

// A file system of its own, 10 MiB of memory, mounted for one test.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::string& folder) : folder_(folder) {
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=10m,mode=0700") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// On a file system under 20 MiB the reserve is its exact 5 % (here 512K):
// the trace stops at the last whole pass that leaves it, and is kept.
TEST_F(OutputFaults, OnASmallFileSystemTheTraceStopsBeforeTheDiskIsFull) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system needs the superuser";
  const std::string small = file("small");
  fs::create_directory(small);
  const SmallFileSystem file_system(small);
  if (!file_system.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  // 200,000 passes of three stars: some 40 MB of trace.
  std::string long_run = FIGURE_EIGHT;
  long_run.replace(long_run.find("\r\n20\r\n"), 6, "\r\n200\r\n");
  const std::string trace = small + "/t.csv";
  Child child({{"--trace", trace}, long_run}, io_);
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << child.err();
  const std::string err = child.err();
  EXPECT_NE(err.find(": less than 512K is left on its file system\n"), std::string::npos) << err;
  const std::string written = read_file(trace);
  EXPECT_GT(written.size(), 9u << 20);
  EXPECT_LE(written.size(), (10u << 20) - (512u << 10));
  const std::vector<std::string> rows = rows_of(written);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows.back().substr(rows.back().find(',', rows.back().find(',') + 1) + 1, 2), "3,") << "a whole pass";
  EXPECT_EQ(err, "vortanex: trace '" + trace + "': stopped after pass " + std::to_string(pass_of(rows.back())) +
                     ": less than 512K is left on its file system\n");
  EXPECT_EQ(names_in(small), (std::set<std::string>{"t.csv"}));
}

}  // namespace
}  // namespace vortanex::testing
