#pragma once
// A desktop for end-to-end runs of the program in its window: a private X
// server with the tools a person would use on it: xdotool to type, xwd to
// look, and a window manager's polite close request.
#include <chrono>
#include <optional>
#include <string>

#include "support/png_image.h"
#include "support/x_server.h"

namespace vortanex::testing {

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class DesktopSession {
 public:
  // Starts Xvfb on a free display; ok() tells whether it runs.
  DesktopSession(int width, int height);

  bool ok() const { return server_.ok(); }
  std::string display() const { return server_.display(); }

  // Runs a shell command with DISPLAY set to this server; returns its exit
  // status and standard output.
  int shell(const std::string& command, std::string* output = nullptr) const;
  // The first window whose name is `name`, waiting for it to appear.
  std::optional<std::string> find_window(const std::string& name, std::chrono::seconds patience) const;
  std::optional<WindowGeometry> geometry(const std::string& window) const;
  // The whole screen, through a PNG file at `png_path`.
  std::optional<RgbImage> screenshot(const std::string& png_path) const;
  // What a window manager sends when the close button is pressed.
  bool request_close(const std::string& window) const;
  // Another client destroys the window (as xkill's neighbours might).
  bool destroy_window(const std::string& window) const;
  // The X server dies at once, with every connection to it.
  void kill_server() { server_.kill(); }

 private:
  XServer server_;
};

}  // namespace vortanex::testing
