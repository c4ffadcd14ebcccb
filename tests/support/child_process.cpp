/*
 * Starts a program with fork and exec, hands it chosen streams, environment, session, limits and
 * user, and then tracks it until its exit status is collected. The constructor prepares everything
 * before the fork, so the child makes only system calls from a filled-in `Launch`; a pipe closed
 * by exec tells the test whether the start succeeded. Afterwards every way of waiting goes through
 * `reap`, which stores the end once in `end_`, while `pidfd_` lets a wait have a time limit. A
 * PATH search, shell quoting and a run-and-collect shell helper complete it.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/pidfd.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <utility>

extern char** environ;

namespace vortanex::testing {
namespace {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// A descriptor of the test's, closed when the scope ends.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // Closes the descriptor held before taking the new one, so it must not be given the number it
  // already holds.
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A standard stream's file, opened by the test so that an error shows here
// and not as an exit code of the child; -1: the test's own stream.
int open_stream(const std::optional<std::string>& path, int flags) {
  if (!path) return -1;
  // Close-on-exec drops this original at the child's exec; the copy that dup2 makes on 0, 1 or 2
  // does not carry the flag. O_NOCTTY keeps a terminal opened here from becoming the test's
  // controlling terminal.
  const int fd = ::open(path->c_str(), flags | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) fail(errno, "cannot open " + *path);
  return fd;
}

std::vector<std::string> child_environment(const ChildOptions& options) {
  std::vector<std::string> entries;
  if (options.inherit_environment) {
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : options.environment) {
    const std::string prefix = name + "=";
    // The prefix includes the "=", so setting A to 3 over A=1 and AB=2 removes only A=1 and gives
    // AB=2, A=3. A name without a value is just removed.
    std::erase_if(entries, [&prefix](const std::string& e) { return e.starts_with(prefix); });
    if (value) entries.push_back(prefix + *value);
  }
  return entries;
}

// The pointers lead into the strings' own buffers: the vector must outlive them and stay
// unchanged. The closing nullptr is the end mark execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// What the child does between fork and exec, with everything prepared by
// the test: async-signal-safe calls only. When a step fails, the errno goes
// to the test through `report` (closed by a successful exec).
struct Launch {
  const char* path;
  char* const* argv;
  char* const* envp;
  // Indexed by the target descriptor 0, 1 or 2; a negative entry leaves the test's own stream in
  // place.
  int streams[3];
  bool new_session;
  bool stdin_controlling_terminal;
  const char* directory;  // nullptr: stay
  const int* kept;
  std::size_t kept_count;
  const int* closed;
  std::size_t closed_count;
  bool limit_file_size;
  rlimit file_size;
  bool switch_user;
  TestUser user;
  int report;
};

// False, with errno set, when a step fails.
bool prepare_child(const Launch& launch) {
  // Comes before TIOCSCTTY below, which only a session leader may use. A freshly forked child
  // leads no process group, which setsid requires.
  if (launch.new_session && ::setsid() < 0) return false;
  for (int target = 0; target < 3; ++target) {
    const int fd = launch.streams[target];
    if (fd < 0) continue;
    // dup2 onto itself would leave the close-on-exec flag set.
    if (fd == target ? ::fcntl(fd, F_SETFD, 0) < 0 : ::dup2(fd, target) < 0) return false;
  }
  if (launch.stdin_controlling_terminal && ::ioctl(STDIN_FILENO, TIOCSCTTY, 0) < 0) return false;
  // The signal mask survives exec, so a signal blocked in the test would stay blocked in the
  // program.
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigemptyset(&default_action.sa_mask);
  // The exec gives every caught signal its default action; an ignored one
  // stays ignored, so only those are reset. (Touching the others would
  // also disturb an emulator's own handlers between fork and exec.)
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      ::sigaction(signal_number, &default_action, nullptr);
    }
  }
  // The streams were opened before the fork, so their relative paths count from the test's
  // directory and not from this one.
  if (launch.directory != nullptr && ::chdir(launch.directory) != 0) return false;
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  // The call above only marks descriptors from 3 up, leaving `report` usable until the exec; the
  // kept ones lose the mark again, so this has to follow it.
  for (std::size_t k = 0; k < launch.kept_count; ++k) {
    if (::fcntl(launch.kept[k], F_SETFD, 0) < 0) return false;
  }
  for (std::size_t k = 0; k < launch.closed_count; ++k) ::close(launch.closed[k]);
  if (launch.limit_file_size && ::setrlimit(RLIMIT_FSIZE, &launch.file_size) != 0) return false;
  // Last, so that the steps above still run with the test's own rights.
  if (launch.switch_user && !become(launch.user)) return false;
  return true;
}

[[noreturn]] void become_program(const Launch& launch) {
  if (prepare_child(launch)) ::execve(launch.path, launch.argv, launch.envp);
  // Saved at once, since the write may change errno. _exit then skips the exit handlers and stdio
  // buffers that the fork copied from the test.
  const int error = errno;
  [[maybe_unused]] const ssize_t written = ::write(launch.report, &error, sizeof error);
  ::_exit(127);
}

std::vector<std::string> run_under_words() {
  std::vector<std::string> words;
  const char* run_under = std::getenv("VORTANEX_RUN_UNDER");
  if (run_under == nullptr) return words;
  std::string word;
  for (const char* c = run_under;; ++c) {
    // The terminating NUL ends a word just as a space does, so the last word is kept; runs of
    // spaces give no empty words. "emu -L  /lib" gives three words. Quotes have no special
    // meaning.
    if (*c == ' ' || *c == '\0') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  return words;
}

bool is_executable_file(const std::string& path) {
  // The regular-file test matters because a directory may pass X_OK too, where it means
  // searchable.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

ChildProcess::ChildProcess(const ChildOptions& options) {
  if (options.argv.empty()) throw std::invalid_argument("ChildProcess: no program named");
  const std::string& name = options.argv[0];
  std::vector<std::string> argv_strings = options.argv;
  // The program under test, built for another machine, runs under the
  // emulator that VORTANEX_RUN_UNDER names (tools/cross-build.sh sets it).
  const std::vector<std::string> emulator = run_under_words();
  // The emulator becomes the program to start and the binary its argument: {emu, -x} before
  // {binary, a} gives emu -x binary a. Other programs, such as the shell, run directly.
  if (!emulator.empty() && name == VORTANEX_BINARY) argv_strings.insert(argv_strings.begin(), emulator.begin(), emulator.end());
  // Searched before the fork, because getenv and string building are not async-signal-safe. The
  // PATH used is the test's, not one set in `options.environment`.
  const std::optional<std::string> path = find_program(argv_strings[0]);
  if (!path) fail(ENOENT, "cannot start " + argv_strings[0]);
  std::vector<std::string> env_strings = child_environment(options);
  const std::vector<char*> argv = pointers(argv_strings), envp = pointers(env_strings);

  if (options.stdin_controlling_terminal && !options.new_session) {
    throw std::invalid_argument("ChildProcess: a controlling terminal needs a session of its own");
  }
  constexpr int OUTPUT = O_WRONLY | O_CREAT | O_TRUNC;
  Descriptor in(open_stream(options.stdin_path, options.stdin_read_write ? O_RDWR : O_RDONLY));
  Descriptor out(open_stream(options.stdout_path, OUTPUT));
  Descriptor err(open_stream(options.stderr_path, OUTPUT));
  Descriptor stdout_read;
  int ends[2];
  if (options.capture_stdout) {
    if (::pipe2(ends, O_CLOEXEC) != 0) fail(errno, "pipe");
    stdout_read.reset(ends[0]);
    // The pipe takes the place of a file opened from `stdout_path`. `out` closes the test's copy
    // of the write end when the constructor returns, without which `read_stdout` would never reach
    // the end.
    out.reset(ends[1]);
  }
  if (::pipe2(ends, O_CLOEXEC) != 0) fail(errno, "pipe");
  Descriptor report_read(ends[0]), report_write(ends[1]);
  // A descriptor given by the caller wins over both the pipe and the file, and is not closed here.
  const int stdout_fd = options.stdout_descriptor >= 0 ? options.stdout_descriptor : out.get();
  const rlim_t size_limit = options.file_size_limit.value_or(RLIM_INFINITY);

  const Launch launch{path->c_str(),
                      argv.data(),
                      envp.data(),
                      {in.get(), stdout_fd, err.get()},
                      options.new_session,
                      options.stdin_controlling_terminal,
                      options.directory.empty() ? nullptr : options.directory.c_str(),
                      options.kept_descriptors.data(),
                      options.kept_descriptors.size(),
                      options.closed_streams.data(),
                      options.closed_streams.size(),
                      options.file_size_limit.has_value(),
                      rlimit{size_limit, size_limit},
                      options.user.has_value(),
                      options.user.value_or(TestUser{}),
                      report_write.get()};
  pid_ = ::fork();
  if (pid_ < 0) fail(errno, "fork");
  if (pid_ == 0) become_program(launch);

  // The test's own write end must go first, or the read below would wait forever after a
  // successful exec.
  report_write.reset();
  int error = 0;
  ssize_t n = 0;
  do {
    n = ::read(report_read.get(), &error, sizeof error);
  } while (n < 0 && errno == EINTR);
  // A full int means a step or the exec failed; end of file, n == 0, means the program has
  // started.
  if (n == sizeof error) {
    // A constructor that throws gets no destructor call, so the child, already on its way to
    // _exit, is collected here.
    reap(0);
    fail(error, "cannot start " + name);
  }
  // The child cannot be reaped by anyone else meanwhile: the pid is its own.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd_ < 0) {
    error = errno;
    ::kill(pid_, SIGKILL);
    reap(0);
    fail(error, "pidfd_open");
  }
  stdout_pipe_ = stdout_read.release();
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !end_) stop();
  if (pidfd_ >= 0) ::close(pidfd_);
  if (stdout_pipe_ >= 0) ::close(stdout_pipe_);
}

// With 0 it blocks until the child ends; with WNOHANG it returns nullopt while the child runs.
// Once the end is known it is returned again without another waitpid, since the pid may by then
// belong to another process.
std::optional<ChildEnd> ChildProcess::reap(int options) {
  if (end_ || pid_ <= 0) return end_;
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = ::waitpid(pid_, &status, options);
  } while (reaped < 0 && errno == EINTR);
  if (reaped == 0) return std::nullopt;  // still running
  ChildEnd end;
  if (reaped == pid_ && WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  if (reaped == pid_ && WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  end_ = end;  // also when it is gone without a status: never wait for it again
  return end_;
}

bool ChildProcess::running() { return pid_ > 0 && !reap(WNOHANG); }

void ChildProcess::kill(int signal) {
  // Until it is reaped the pid stays the child's, even after it has exited.
  if (pid_ > 0 && !end_) ::kill(pid_, signal);
}

std::optional<ChildEnd> ChildProcess::wait_for(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    // Tried before the clock is looked at, so even zero patience notices a child that has already
    // ended.
    if (std::optional<ChildEnd> end = reap(WNOHANG)) return end;
    // Rounded up: 0.4 ms left polls for 1 ms instead of giving up early. The deadline is fixed, so
    // an interrupted poll does not lengthen the wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ended{pidfd_, POLLIN, 0};
    ::poll(&ended, 1, static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), INT_MAX)));
  }
}

ChildEnd ChildProcess::wait() { return reap(0).value_or(ChildEnd{}); }

std::optional<int> ChildProcess::exit_code_within(std::chrono::milliseconds patience) {
  const std::optional<ChildEnd> end = wait_for(patience);
  // Nullopt stands both for a child still running and for one ended by a signal.
  if (!end || end->signal != 0) return std::nullopt;
  return end->exit_code;
}

ChildEnd ChildProcess::stop(std::chrono::milliseconds patience) {
  // A child that has already ended keeps its real status. Otherwise SIGTERM gets `patience` to
  // work, and SIGKILL, which cannot be caught or ignored, makes the final blocking wait finish.
  if (std::optional<ChildEnd> end = reap(WNOHANG)) return *end;
  kill(SIGTERM);
  if (std::optional<ChildEnd> end = wait_for(patience)) return *end;
  kill(SIGKILL);
  return wait();
}

// Blocks until every copy of the write end is closed, including those held by the child's own
// children. The pipe is then closed, so a second call returns an empty string.
std::string ChildProcess::read_stdout() {
  std::string output;
  if (stdout_pipe_ < 0) return output;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(stdout_pipe_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(stdout_pipe_);
  stdout_pipe_ = -1;
  return output;
}

std::optional<std::string> find_program(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    return is_executable_file(program) ? std::optional<std::string>(program) : std::nullopt;
  }
  const char* search = std::getenv("PATH");
  const std::string directories = search != nullptr ? search : "/usr/local/bin:/usr/bin:/bin";
  std::size_t from = 0;
  for (;;) {
    // With no further colon, npos is cut to the size, which marks the last entry. "/a::/b" tries
    // /a, then the current directory for the empty entry, then /b.
    const std::size_t to = std::min(directories.find(':', from), directories.size());
    const std::string directory = directories.substr(from, to - from);
    const std::string candidate = (directory.empty() ? "." : directory) + "/" + program;
    if (is_executable_file(candidate)) return candidate;
    if (to == directories.size()) return std::nullopt;
    from = to + 1;
  }
}

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and opens them again: a'b becomes 'a'\''b'. An
      // empty text gives '', still one word to the shell.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

ShellResult run_shell(const std::string& command,
                      const std::map<std::string, std::optional<std::string>>& environment) {
  ChildOptions options;
  options.argv = {"/bin/sh", "-c", command};
  options.environment = environment;
  options.capture_stdout = true;
  ChildProcess shell(options);
  ShellResult result;
  // Read before waiting: a shell that filled the pipe with nobody reading would block and never
  // exit.
  result.output = shell.read_stdout();
  result.exit_code = shell.wait().exit_code;
  return result;
}

}  // namespace vortanex::testing
