// The built program's command line and its end by a terminating signal.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_run.h"
#include "support/child_process.h"
#include "support/files.h"

namespace vortanex::testing {
namespace {

// Starts the built program as a child process and judges it from outside, by its exit code, its
// two output streams or the signal that ended it. Runs that end by themselves go through
// run_binary, which is handed the arguments and the whole of standard input and yields a
// BinaryRun. The signal test drives ChildProcess directly, with files for standard input and
// output, because it has to watch the output and act while the program is still running. The
// refusals are a table: a RefusedCase row becomes one test of the Refused suite, named after the
// row.
struct RefusedCase {
  const char* name;
  std::vector<std::string> args;
};

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, OneLineOnStandardErrorAndExitCode2BeforeAnythingElse) {
  // A reply is waiting on standard input, so a program that did begin its dialogue would have
  // something to read; the empty standard output is what shows that it stopped earlier.
  const BinaryRun run = run_binary(GetParam().args, "0.5\r\n");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.stdout_bytes, "") << "the program did not start";
  // This has to stop the test: on an empty string find() gives npos and size() - 1 wraps to the
  // same value, so the one-line check below would pass with no message at all.
  ASSERT_FALSE(run.stderr_bytes.empty());
  EXPECT_EQ(run.stderr_bytes.find('\n'), run.stderr_bytes.size() - 1) << run.stderr_bytes;
  // No byte of the user's reaches the terminal as a control.
  for (const char c : run.stderr_bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and fail the 0x20 comparison; as
    // unsigned char it counts as printable, so only control bytes are caught.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7f)) << "byte " << int{byte} << " in " << run.stderr_bytes;
  }
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores. The last four rows carry escape sequences in a value or in the option
// itself, to exercise the byte loop above.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Refused,
    ::testing::Values(RefusedCase{"unknown_option", {"--colour"}}, RefusedCase{"stray_argument", {"stars"}},
                      RefusedCase{"unknown_display", {"--display", "cga"}},
                      RefusedCase{"missing_value", {"--trace"}},
                      RefusedCase{"snapshot_in_missing_folder", {"--snapshot", "/nonexistent/folder/p.png"}},
                      RefusedCase{"snapshot_is_a_folder", {"--snapshot", "/tmp"}},
                      RefusedCase{"trace_in_missing_folder", {"--trace", "/nonexistent/folder/t.csv"}},
                      RefusedCase{"speed_zero", {"--speed", "0"}}, RefusedCase{"speed_not_a_number", {"--speed=fast"}},
                      RefusedCase{"scale_too_large", {"--scale", "99"}},
                      RefusedCase{"sequences_in_a_trace_name", {"--trace", "/x/\x1b]2;PWNED\a.csv"}},
                      RefusedCase{"sequences_in_a_snapshot_name", {"--snapshot", "/x/\x1b]52;c;SU5K\a.png"}},
                      RefusedCase{"sequences_in_a_display_name", {"--display", "\x1b]2;A\a"}},
                      RefusedCase{"sequences_in_an_option", {"--\x1b[2J"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliBinary, HelpAndVersionEndAtOnce) {
  const BinaryRun help = run_binary({"--help"}, "");
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.stdout_bytes.find("--snapshot"), std::string::npos);
  EXPECT_NE(help.stdout_bytes.find("Ctrl+Break"), std::string::npos);
  const BinaryRun version = run_binary({"--version"}, "");
  EXPECT_EQ(version.exit_code, 0);
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(version.stdout_bytes.rfind("vortanex ", 0), 0u) << version.stdout_bytes;
}

// Nobody sees a headless run: --hold waits for nothing and --speed changes
// when the lines run, not what they write.
TEST(CliBinary, HoldAndSpeedChangeNothingHeadless) {
  const std::string replies = "0.01\r\n0.2\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n3E-6\r\nQUIT,0\r\n";
  const BinaryRun plain = run_binary({"--display", "headless"}, replies);
  ASSERT_EQ(plain.exit_code, 0);
  // Makes sure that the reference run got to its end; otherwise the loop could compare outputs
  // that were cut short in the same way.
  ASSERT_NE(plain.stdout_bytes.find("DONE "), std::string::npos);
  // The last row names no display, so it also expects the automatic choice to write the same bytes
  // as the headless display.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--display", "headless", "--hold"}, {"--display", "headless", "--speed", "2000000"}, {"--speed=max"}}) {
    const BinaryRun run = run_binary(args, replies);
    EXPECT_EQ(run.exit_code, 0) << args.back();
    EXPECT_EQ(run.stdout_bytes, plain.stdout_bytes) << args.back();
    EXPECT_EQ(run.stderr_bytes, "") << args.back();
  }
}

// A run that would go on for a very long time, ended by a signal once it
// has reached its run loop: the process dies of that signal, without the
// end-of-run prompt.
TEST(CliBinary, TerminatingSignalEndsTheRunAndKillsTheProcess) {
  for (const int signal_number : {SIGTERM, SIGINT}) {
    // A new folder for each signal keeps the second pass from finding QUIT,0 in the output of the
    // first and signalling too early.
    const TempDir dir("vortanex-e2e");
    const std::string in_path = dir.file("stdin"), out_path = dir.file("stdout");
    write_file(in_path, "0.0001\r\n1000000\r\n0,0\r\n0,0\r\n1\r\n1,0\r\n0,6.2831853\r\n0\r\nQUIT,0\r\n");
    ChildOptions options;
    options.argv = {VORTANEX_BINARY, "--display=headless"};
    options.inherit_environment = false;
    options.stdin_path = in_path;
    options.stdout_path = out_path;
    options.stderr_path = "/dev/null";
    options.new_session = true;
    ChildProcess program(options);

    // Wait (boundedly) until the dialogue is over, then signal.
    for (int tries = 0; tries < 500 && read_file(out_path).find("QUIT,0") == std::string::npos; ++tries) {
      // 500 tries of 10 ms bound the wait at about five seconds. A program that never gets there
      // is signalled all the same, and the check for QUIT,0 below then fails.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // QUIT,0 in the output shows the end of the dialogue, not yet the run loop, so the program
    // gets a little longer to enter it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    program.kill(signal_number);
    const ChildEnd end = program.wait();
    // The process must be ended by the signal itself; catching it and then exiting with a code
    // would not satisfy this.
    EXPECT_EQ(end.signal, signal_number) << "exit code " << end.exit_code;
    // Read again after wait(), when the process has ended and can add nothing more to the file.
    const std::string out = read_file(out_path);
    EXPECT_NE(out.find("QUIT,0"), std::string::npos) << "the run loop was reached";
    EXPECT_EQ(out.find("Hit any key"), std::string::npos);
    EXPECT_EQ(out.find("DONE"), std::string::npos);
  }
}

}  // namespace
}  // namespace vortanex::testing
