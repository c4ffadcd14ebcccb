#pragma once
// Programs started by tests: the built program, X servers, terminals, tools.
// Everything the child needs is prepared before the fork; between the fork
// and the exec the child makes only async-signal-safe calls. The child starts
// with every signal at its default action and none blocked, whatever the
// test runner ignores or blocks, and with no open descriptors of the test's
// but its standard streams and those it is given.
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/test_user.h"

namespace vortanex::testing {

struct ChildOptions {
  // argv[0] names the program; without a '/' it is looked up on PATH.
  std::vector<std::string> argv;
  // The test's environment, or none at all, changed by `environment`: a
  // value sets the variable, nullopt removes it.
  bool inherit_environment = true;
  std::map<std::string, std::optional<std::string>> environment;
  // Standard streams: a file (input read from it; output created or
  // truncated), or nullopt to share the test's own.
  std::optional<std::string> stdin_path, stdout_path, stderr_path;
  // Standard input's file opened for reading and writing, as a terminal's
  // is (never as the test's controlling terminal).
  bool stdin_read_write = false;
  // Standard output into a pipe instead; read_stdout() drains it.
  bool capture_stdout = false;
  // Standard output on this descriptor of the test's instead (-1: not).
  int stdout_descriptor = -1;
  // Standard streams (0-2) the program starts with closed.
  std::vector<int> closed_streams;
  // A limit on the size of files the program writes (RLIMIT_FSIZE).
  std::optional<rlim_t> file_size_limit;
  bool new_session = false;  // a session of its own: no controlling terminal
  // With new_session: standard input, a terminal, becomes the session's
  // controlling terminal (its /dev/tty), with the program in the foreground.
  bool stdin_controlling_terminal = false;
  std::string directory;     // empty: the test's working directory
  // Descriptors of the test's that the program inherits.
  std::vector<int> kept_descriptors;
  // The user and group the program runs as, without supplementary groups
  // (the test must be the superuser); nullopt: the test's own.
  std::optional<TestUser> user;
};

// How a child ended.
struct ChildEnd {
  int exit_code = -1;  // -1 when a signal ended it
  int signal = 0;      // the signal that ended it, 0 when it exited
};

class ChildProcess {
 public:
  // Starts the program; throws std::system_error when it cannot be started
  // (no such program, a stream that cannot be opened, no such directory).
  explicit ChildProcess(const ChildOptions& options);
  // Ends the child if it still runs (as stop() does) and reaps it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // Sends `signal` to the child, by its pid; nothing once it is reaped.
  void kill(int signal);
  // Waits for the end, at most `patience` (blocked in poll, not polling);
  // nothing when the child still runs.
  std::optional<ChildEnd> wait_for(std::chrono::milliseconds patience);
  ChildEnd wait();
  // The exit code when the child exits within `patience`; nothing when it
  // still runs or a signal ended it.
  std::optional<int> exit_code_within(std::chrono::milliseconds patience);
  // SIGTERM, then SIGKILL when it has not ended within `patience`.
  ChildEnd stop(std::chrono::milliseconds patience = std::chrono::seconds(2));
  // With capture_stdout: everything the program writes to its standard
  // output until it closes it.
  std::string read_stdout();

 private:
  std::optional<ChildEnd> reap(int options);

  pid_t pid_ = -1;
  int pidfd_ = -1;  // readable once the child has ended
  int stdout_pipe_ = -1;
  std::optional<ChildEnd> end_;
};

// The program's path as the shell would find it on PATH (a name with a '/'
// as it is, when executable); nothing when there is none.
std::optional<std::string> find_program(const std::string& program);
inline bool on_path(const std::string& program) { return find_program(program).has_value(); }

// A text quoted for sh.
std::string shell_quote(const std::string& text);

struct ShellResult {
  int exit_code = -1;  // -1 when a signal ended the shell
  std::string output;  // its standard output
};
// Runs `command` with sh -c, its standard output captured, with changes to
// the test's environment as ChildOptions::environment has them.
ShellResult run_shell(const std::string& command,
                      const std::map<std::string, std::optional<std::string>>& environment = {});

}  // namespace vortanex::testing
