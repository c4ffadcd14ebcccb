#pragma once
// Runs a piece of a test in a child process: for what may hang (it is
// killed after the timeout) or what changes process-wide settings (limits,
// signal dispositions).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

namespace vortanex::testing {

// The child's exit code (what `action` returns), or nothing when it did
// not end within `timeout` or died.
template <typename Action>
std::optional<int> exit_code_in_child(Action&& action, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const pid_t pid = fork();
  if (pid == 0) _exit(action());
  if (pid < 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace vortanex::testing
