// The test-support library itself: a child process as the tests start
// them (how it ends, its environment, streams, descriptors, session,
// terminal and signals, the timed wait, the reaping), the shell runner and the scratch
// files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/files.h"
#include "support/pseudo_terminal.h"

namespace vortanex::testing {
namespace {

using namespace std::chrono_literals;

// Options not named here keep the defaults of ChildOptions; a test that needs more sets them on
// the returned copy.
ChildOptions program(std::vector<std::string> argv) {
  ChildOptions options;
  options.argv = std::move(argv);
  return options;
}

// The script is a single argument, so no outer shell parses it first. The shell is the child
// itself, so $$ in a script is the child's own pid, which the signal and session tests rely on.
ChildOptions shell(const std::string& script) { return program({"/bin/sh", "-c", script}); }

// An end fills one field and leaves the other at its neutral value: exit_code is -1 after a
// signal, and signal is 0 after an exit.
struct EndCase {
  const char* name;
  const char* script;
  int exit_code;
  int signal;
};

class ChildEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(ChildEnds, ByExitOrBySignal) {
  ChildProcess child(shell(GetParam().script));
  const ChildEnd end = child.wait();
  EXPECT_EQ(end.exit_code, GetParam().exit_code);
  EXPECT_EQ(end.signal, GetParam().signal);
  EXPECT_FALSE(child.running());
}

// The last argument turns each name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, ChildEnds,
                         ::testing::Values(EndCase{"Exit0", "exit 0", 0, 0}, EndCase{"Exit3", "exit 3", 3, 0},
                                           EndCase{"Terminated", "kill -TERM $$", -1, SIGTERM},
                                           EndCase{"Killed", "kill -KILL $$", -1, SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing program, directory or input file must surface from the constructor, not later as an
// exit code.
TEST(ChildProcess, WhatCannotBeStartedThrows) {
  EXPECT_THROW(ChildProcess(program({"no-such-program-anywhere"})), std::system_error);
  ChildOptions elsewhere = shell("exit 0");
  elsewhere.directory = "/nonexistent-directory";
  // Braces are needed here: ChildProcess(elsewhere) as a statement would declare a new variable
  // called elsewhere instead of passing the options.
  EXPECT_THROW(ChildProcess{elsewhere}, std::system_error);
  ChildOptions unreadable = shell("exit 0");
  unreadable.stdin_path = "/nonexistent-directory/input";
  EXPECT_THROW(ChildProcess{unreadable}, std::system_error);
}

TEST(ChildProcess, TimedWaitGivesNothingWhileItRunsAndKillEndsIt) {
  // Thirty seconds outlasts both short waits, so neither can see a natural end, and the end seen
  // below comes from the kill.
  ChildProcess child(program({"sleep", "30"}));
  EXPECT_EQ(child.wait_for(50ms), std::nullopt);
  EXPECT_TRUE(child.running());
  EXPECT_EQ(child.exit_code_within(10ms), std::nullopt);
  child.kill(SIGKILL);
  // The ten seconds are only an upper bound for a slow machine.
  const std::optional<ChildEnd> end = child.wait_for(10s);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->signal, SIGKILL);
}

TEST(ChildProcess, StopEndsAProgramThatIgnoresTheRequest) {
  const TempDir dir("vortanex-support");
  // The ready file is created after the trap is set. Stopping the child before that could end it
  // by SIGTERM, and the test would fail by chance.
  ChildOptions options = shell("trap '' TERM; : > " + shell_quote(dir.file("ready")) + "; while :; do sleep 1; done");
  options.stdout_path = options.stderr_path = "/dev/null";  // the last sleep outlives the shell
  ChildProcess child(options);
  // Polls for at most 500 times 10 ms, about five seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(dir.file("ready")); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(std::filesystem::exists(dir.file("ready")));
  // The shell ignores SIGTERM, so an end by SIGKILL shows that stop() went on to force after the
  // 200 ms of grace.
  const ChildEnd end = child.stop(200ms);
  EXPECT_EQ(end.signal, SIGKILL);
}

TEST(ChildProcess, TheDestructorReapsAChildThatStillRuns) {
  // Declared outside the block because the pid is needed after the child object is gone.
  pid_t pid = 0;
  {
    ChildProcess child(program({"sleep", "30"}));
    pid = child.pid();
    ASSERT_GT(pid, 0);
  }
  int status = 0;
  errno = 0;
  // For a child still running waitpid would give 0, and for a zombie its pid. Only -1 with ECHILD
  // means that it was already reaped; errno is cleared first so that an old value cannot pass for
  // it.
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1) << "no zombie left";
  EXPECT_EQ(errno, ECHILD);
}

TEST(ChildProcess, EnvironmentIsChangedOrLeftOut) {
  ::setenv("VORTANEX_SUPPORT_INHERITED", "kept", 1);
  ::setenv("VORTANEX_SUPPORT_REMOVED", "there", 1);
  // "${NAME-gone}" without a colon falls back only when the variable is unset, so one merely
  // emptied would print nothing and fail the comparison.
  ChildOptions changed = shell(R"(printf '%s|%s|%s' "$VORTANEX_SUPPORT_INHERITED" "${VORTANEX_SUPPORT_REMOVED-gone}" "$ADDED")");
  // A nullopt removes the variable; a string sets it.
  changed.environment = {{"VORTANEX_SUPPORT_REMOVED", std::nullopt}, {"ADDED", "new"}};
  changed.capture_stdout = true;
  ChildProcess with_changes(changed);
  EXPECT_EQ(with_changes.read_stdout(), "kept|gone|new");

  ChildOptions alone = shell(R"(printf '%s|%s' "${VORTANEX_SUPPORT_INHERITED-none}" "$ADDED")");
  // With no inherited environment the child gets just the listed variables. The shell is named by
  // its full path, so it needs no PATH to be found.
  alone.inherit_environment = false;
  alone.environment = {{"ADDED", "only"}};
  alone.capture_stdout = true;
  ChildProcess without(alone);
  EXPECT_EQ(without.read_stdout(), "none|only");
  ::unsetenv("VORTANEX_SUPPORT_INHERITED");
  ::unsetenv("VORTANEX_SUPPORT_REMOVED");
}

TEST(ChildProcess, StandardStreamsFromAndToFiles) {
  const TempDir dir("vortanex-support");
  write_file(dir.file("in"), "line one\nline two\n");
  // "where" is a relative path, so the file lands in the temporary directory only if the child
  // really changed to it.
  ChildOptions options = shell("cat; echo problem >&2; pwd > where");
  options.stdin_path = dir.file("in");
  options.stdout_path = dir.file("out");
  options.stderr_path = dir.file("err");
  options.directory = dir.path();
  ChildProcess child(options);
  // The wait comes before the reads, since the files are complete only once the shell has ended.
  EXPECT_EQ(child.wait().exit_code, 0);
  EXPECT_EQ(read_file(dir.file("out")), "line one\nline two\n");
  EXPECT_EQ(read_file(dir.file("err")), "problem\n");
  std::string where = read_file(dir.file("where"));  // written in the child's directory
  ASSERT_FALSE(where.empty());
  where.pop_back();
  // Both sides are made canonical because the temporary path may lead through a symbolic link,
  // which pwd may print differently.
  EXPECT_EQ(std::filesystem::canonical(where), std::filesystem::canonical(dir.path()));
}

TEST(ChildProcess, OnlyKeptDescriptorsAreInherited) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);  // without close-on-exec
  // An inherited descriptor keeps its number, so the child can look for the parent's number among
  // its own. The test command gives 1 when the entry is absent.
  const std::string check = "test -e /proc/self/fd/" + std::to_string(ends[1]);
  ChildProcess stray(shell(check));
  EXPECT_EQ(stray.wait().exit_code, 1) << "a descriptor the child was not given";
  ChildOptions given = shell(check);
  given.kept_descriptors = {ends[1]};
  ChildProcess kept(given);
  EXPECT_EQ(kept.wait().exit_code, 0);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(ChildProcess, ANewSessionHasTheChildAsItsLeader) {
  // Field 6 of /proc/PID/stat is the session id.
  const std::string script = R"(read -r pid name state ppid group session rest < /proc/$$/stat; [ "$session" = "$$" ])";
  // Without a new session the child shares the session of the test, whose id is another process's
  // pid, so the comparison in the script fails with 1.
  ChildProcess same(shell(script));
  EXPECT_EQ(same.wait().exit_code, 1);
  ChildOptions own = shell(script);
  own.new_session = true;
  ChildProcess leader(own);
  EXPECT_EQ(leader.wait().exit_code, 0);
}

// A terminal on standard input: opened for writing too (a program may set
// it up and write to it), and the session's controlling terminal only when
// asked for.
TEST(ChildProcess, ATerminalOnStandardInput) {
  const PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  // Field 8 of /proc/PID/stat is the terminal's foreground process group.
  const std::string script = R"(printf written >&0 || exit 3; if (: < /dev/tty) 2>/dev/null; then )"
                             R"(read -r pid name state ppid group session tty foreground rest < /proc/$$/stat; )"
                             R"([ "$foreground" = "$$" ] || exit 4; exit 0; fi; exit 1)";
  // The script's exit code tells the cases apart: 3 if standard input cannot be written, 1 without
  // a controlling terminal, 4 if the child is not in its foreground, 0 if all holds.
  ChildOptions options = shell(script);
  options.stdin_path = terminal.path();
  options.stdin_read_write = true;
  options.new_session = true;
  ChildProcess plain(options);
  EXPECT_EQ(plain.wait().exit_code, 1) << "no controlling terminal";
  options.stdin_controlling_terminal = true;
  ChildProcess controlled(options);
  EXPECT_EQ(controlled.wait().exit_code, 0) << "the terminal controls the session, the child in its foreground";
  // Each of the two children wrote "written" once, so the word appears twice in a row.
  EXPECT_TRUE(terminal.read_until("writtenwritten", 2s));
  options.new_session = false;
  // Only a session leader can take a controlling terminal, so the combination is refused as a bad
  // argument.
  EXPECT_THROW(ChildProcess{options}, std::invalid_argument);
}

// A shell inherits an ignored SIGINT and may not undo it itself; the child
// starts with the default action, so the signal ends it.
TEST(ChildProcess, SignalsTheTestIgnoresAreAtTheirDefaultInTheChild) {
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGINT, &ignore, &before), 0);
  // If the ignored SIGINT were passed on, the shell would survive the kill and reach exit 0. The
  // old action is put back after the wait, before the check.
  ChildProcess child(shell("kill -INT $$; exit 0"));
  const ChildEnd end = child.wait();
  ::sigaction(SIGINT, &before, nullptr);
  EXPECT_EQ(end.signal, SIGINT);
}

TEST(RunShell, GivesTheExitCodeAndTheStandardOutput) {
  const ShellResult result = run_shell(R"(printf 'a\nb'; exit 4)");
  EXPECT_EQ(result.exit_code, 4);
  EXPECT_EQ(result.output, "a\nb");
  // The value travels in the environment and is expanded inside double quotes, so its own quotes
  // stay plain text.
  EXPECT_EQ(run_shell(R"(printf %s "$GIVEN")", {{"GIVEN", "value with 'quotes'"}}).output, "value with 'quotes'");
  // shell_quote must carry the apostrophe through and keep $HOME from being expanded.
  EXPECT_EQ(run_shell("printf %s " + shell_quote("it's $HOME")).output, "it's $HOME");
}

TEST(Files, ReadingAMissingFileThrowsAndTempDirGoesWithItsContents) {
  std::string path;
  {
    const TempDir dir("vortanex-support");
    path = dir.path();
    std::filesystem::create_directories(dir.file("inner"));
    // The length is given because construction from a plain literal would stop at the nul: 5
    // bytes, the nul and 10 more make 16.
    write_file(dir.file("inner/file"), std::string("bytes\0with a nul", 16));
    EXPECT_EQ(read_file(dir.file("inner/file")), std::string("bytes\0with a nul", 16));
    EXPECT_THROW(read_file(dir.file("missing")), std::runtime_error);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  std::string file;
  {
    const TempFile temp("vortanex-support");
    file = temp.path();
    // The file exists, empty, as soon as the TempFile does.
    EXPECT_EQ(read_file(file), "");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace vortanex::testing
