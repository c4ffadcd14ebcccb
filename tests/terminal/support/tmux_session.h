#pragma once
// A private tmux server with one 80 x 25 pane running a command: keys go
// in with send-keys, the pane's text comes out with capture-pane. Its
// socket lies in a folder of its own, removed with the session, so that
// no test leaves a server or a socket behind. The pane may set the
// clipboard (OSC 52 becomes a paste buffer), so that a test can see
// whether the program let a sequence through.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"

namespace vortanex::testing {

class TmuxSession {
 public:
  // Starts `command` (run by sh) in a detached pane of the given size.
  TmuxSession(const std::string& command, int columns = 80, int rows = 25);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  static bool tmux_available();
  // Ends the server, and with it the pane: its terminal hangs up.
  void kill_server();
  bool started() const { return started_; }

  // tmux send-keys with these key names or literal texts.
  void send_keys(const std::vector<std::string>& keys);
  void send_text(const std::string& text);
  // The pane becomes this size, as when the user enlarges it.
  void resize(int columns, int rows);
  std::vector<std::string> capture() const;
  std::string capture_text() const;
  // The title the program in the pane set (OSC 2).
  std::string pane_title() const;
  // The paste buffers' contents, one a line: what the pane put on the
  // clipboard.
  std::string paste_buffers() const;
  // Where the server listens.
  const std::string& socket_path() const { return socket_; }
  // Waits until some row of the pane contains `text`.
  bool wait_for(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  // tmux on this session's server; its standard output, or nothing when
  // it failed.
  std::optional<std::string> tmux(const std::vector<std::string>& arguments) const;
  TempDir folder_{"vortanex-tmux-socket"};
  std::string socket_;
  bool started_ = false;
};

}  // namespace vortanex::testing
