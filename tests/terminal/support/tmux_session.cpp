/*
 * Runs a command in a detached tmux session on a private server, and lets a test type into it,
 * resize it and read its screen. The operations go through tmux(), which starts one client process
 * per call and reaches the server through socket_. A failed query comes back as empty text, the
 * same as a blank answer.
 */
#include "support/tmux_session.h"

#include <unistd.h>

#include <sstream>
#include <thread>

#include "support/child_process.h"

namespace vortanex::testing {

bool TmuxSession::tmux_available() { return on_path("tmux"); }

TmuxSession::TmuxSession(const std::string& command, int columns, int rows) {
  // One private server per session, at an address of its own.
  socket_ = folder_.path() + "/server";
  // A ";" argument separates tmux commands, so one client starts the server, sets the option and
  // then opens the session; started_ is true only if that client exits with 0.
  started_ = tmux({"-f", "/dev/null", "start-server", ";", "set-option", "-s", "set-clipboard", "on", ";",
                   "new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), command})
                 .has_value();
}

TmuxSession::~TmuxSession() { kill_server(); }

void TmuxSession::kill_server() {
  tmux({"kill-server"});
  // The server does not always take its socket with it.
  ::unlink(socket_.c_str());
}

std::optional<std::string> TmuxSession::tmux(const std::vector<std::string>& arguments) const {
  ChildOptions options;
  options.argv = {"tmux", "-S", socket_};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.capture_stdout = true;
  options.stderr_path = "/dev/null";
  ChildProcess tmux(options);
  // Read to the end before waiting: a client blocked on a full pipe would never exit.
  std::string output = tmux.read_stdout();
  if (tmux.wait().exit_code != 0) return std::nullopt;
  return output;
}

void TmuxSession::send_keys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments{"send-keys", "-t", "0"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

// -l sends the characters literally, so "Enter" is typed as five letters, not pressed as a key.
void TmuxSession::send_text(const std::string& text) { tmux({"send-keys", "-t", "0", "-l", text}); }

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxSession::capture() const {
  std::vector<std::string> rows;
  std::istringstream in(capture_text());
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

std::string TmuxSession::capture_text() const { return tmux({"capture-pane", "-p", "-t", "0"}).value_or(""); }

std::string TmuxSession::pane_title() const {
  std::string title = tmux({"display-message", "-p", "-t", "0", "#{pane_title}"}).value_or("");
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

std::string TmuxSession::paste_buffers() const {
  return tmux({"list-buffers", "-F", "#{buffer_sample}"}).value_or("");
}

// Looks every 50 ms. A failed capture counts as no match, and a zero timeout returns false without
// looking. Text wrapped over two rows is not found, since the capture has a newline between them.
bool TmuxSession::wait_for(const std::string& text, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (capture_text().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace vortanex::testing
