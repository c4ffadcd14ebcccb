#pragma once
// A private X server (Xvfb) for end-to-end runs of the program in its
// window, with the tools a person would use on it: xdotool to type, xwd to
// look, and a window manager's polite close request.
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vortanex::testing {

struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::array<std::uint8_t, 3> at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class DesktopSession {
 public:
  // Starts Xvfb on a free display; ok() tells whether it runs.
  DesktopSession(int width, int height);
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  bool ok() const { return display_ >= 0; }
  std::string display() const { return ":" + std::to_string(display_); }

  // Runs a shell command with DISPLAY set to this server; returns its exit
  // status and standard output.
  int shell(const std::string& command, std::string* output = nullptr) const;
  // The first window whose name is `name`, waiting for it to appear.
  std::optional<std::string> find_window(const std::string& name, std::chrono::seconds patience) const;
  std::optional<WindowGeometry> geometry(const std::string& window) const;
  std::optional<Screenshot> screenshot(const std::string& png_path) const;
  // What a window manager sends when the close button is pressed.
  bool request_close(const std::string& window) const;
  // Another client destroys the window (as xkill's neighbours might).
  bool destroy_window(const std::string& window) const;
  // The X server dies at once, with every connection to it.
  void kill_server();

 private:
  pid_t server_ = -1;
  int display_ = -1;
};

// A child process with its own environment additions, standard input and
// output on /dev/null (or standard input on a given terminal) and standard
// error into a file.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
               const std::string& stderr_path, const std::string& directory, const std::string& stdin_path = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit code once it has exited within `patience`; nullopt if it has
  // not (or was ended by a signal).
  std::optional<int> wait_for_exit(std::chrono::seconds patience);
  // The wait status once it has ended in any way within `patience`.
  std::optional<int> wait_for_end(std::chrono::seconds patience);
  bool running();
  void send_signal(int signal_number) const;

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace vortanex::testing
