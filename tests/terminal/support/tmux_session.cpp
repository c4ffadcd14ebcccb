#include "support/tmux_session.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <thread>

namespace vortanex::testing {

std::string run_command(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

std::string shell_quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

bool TmuxSession::tmux_available() { return run_command("command -v tmux").find("tmux") != std::string::npos; }

TmuxSession::TmuxSession(const std::string& command, int columns, int rows) {
  // One private server per session; the address keeps two sessions of
  // one test process apart.
  socket_ = "vortanex-test-" + std::to_string(::getpid()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this) % 1000003);
  const std::string start = "new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                            shell_quote(command) + " && echo started";
  started_ = tmux("-f /dev/null " + start).find("started") != std::string::npos;
}

TmuxSession::~TmuxSession() { kill_server(); }

void TmuxSession::kill_server() { tmux("kill-server"); }

std::string TmuxSession::tmux(const std::string& arguments) const {
  return run_command("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
  std::string arguments = "send-keys -t 0";
  for (const std::string& k : keys) arguments += " " + shell_quote(k);
  tmux(arguments);
}

void TmuxSession::send_text(const std::string& text) { tmux("send-keys -t 0 -l " + shell_quote(text)); }

std::vector<std::string> TmuxSession::capture() const {
  std::vector<std::string> rows;
  std::istringstream in(tmux("capture-pane -p -t 0"));
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string TmuxSession::capture_text() const { return tmux("capture-pane -p -t 0"); }

bool TmuxSession::wait_for(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (capture_text().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace vortanex::testing
