/*
 * Forks and executes a program, then follows it through pid_ alone: running() polls it without
 * blocking, and stop(), which the destructor calls too, ends it.
 */
#include "support/child_process.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/tmux_session.h"

namespace vortanex::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  pid_ = ::fork();
  // The parent leaves here, and so does a failed fork: pid_ is then -1, which makes running()
  // false and stop() a no-op.
  if (pid_ != 0) return;
  for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::running() const {
  if (pid_ <= 0) return false;
  int status;
  return ::waitpid(pid_, &status, WNOHANG) == 0;
}

void ChildProcess::stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Gives the program about a second, 50 times 20 ms, to end by itself before SIGKILL.
  for (int i = 0; i < 50 && running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (running()) ::kill(pid_, SIGKILL);
  int status;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

bool on_path(const std::string& program) {
  return !run_command("command -v " + shell_quote(program)).empty();
}

}  // namespace vortanex::testing
