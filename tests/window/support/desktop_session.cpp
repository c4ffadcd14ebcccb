/*
 * Drives a private X server for end-to-end tests, partly through command line tools and partly
 * through Xlib. Finding, measuring and photographing windows go through shell(), which runs each
 * command in the server's environment. Closing and destroying open a connection of their own, so
 * they reach the program as the acts of another client. Window ids travel as the decimal strings
 * that find_window() returns.
 */
#include "support/desktop_session.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <utility>

#include "support/child_process.h"

namespace vortanex::testing {

using namespace std::chrono_literals;

DesktopSession::DesktopSession(int width, int height) : server_(width, height) {}

int DesktopSession::shell(const std::string& command, std::string* output) const {
  ShellResult result = run_shell(command, server_.environment());
  if (output != nullptr) *output = std::move(result.output);
  return result.exit_code;
}

std::optional<std::string> DesktopSession::find_window(const std::string& name, std::chrono::seconds patience) const {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // Tries at least once, even with no patience, and then about every 100 ms until the deadline.
  do {
    std::string out;
    // The anchors make the whole title match, so a window with a longer name is not taken.
    if (shell("xdotool search --name '^" + name + "$' 2>/dev/null", &out) == 0 && !out.empty()) {
      return out.substr(0, out.find('\n'));
    }
    std::this_thread::sleep_for(100ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::optional<WindowGeometry> DesktopSession::geometry(const std::string& window) const {
  std::string out;
  if (shell("xdotool getwindowgeometry --shell " + window, &out) != 0) return std::nullopt;
  WindowGeometry g;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The output has lines such as WIDTH=640. Keys not listed below are passed over, and a value
    // that is not printed stays 0.
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

std::optional<RgbImage> DesktopSession::screenshot(const std::string& png_path) const {
  // The status is that of convert, the last command in the pipe. The png24: prefix asks for plain
  // RGB instead of a palette.
  if (shell("xwd -root -silent | convert xwd:- png24:" + png_path) != 0) return std::nullopt;
  RgbImage shot = read_png_rgb(png_path);
  if (shot.width == 0) return std::nullopt;
  return shot;
}

bool DesktopSession::request_close(const std::string& window) const {
  Display* x = XOpenDisplay(display().c_str());
  if (x == nullptr) return false;
  const Window target = std::strtoul(window.c_str(), nullptr, 10);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window. A
  // result of true therefore means that the request was sent, not that the window has closed.
  const Status sent = XSendEvent(x, target, False, NoEventMask, &event);
  XFlush(x);
  XCloseDisplay(x);
  return sent != 0;
}

bool DesktopSession::destroy_window(const std::string& window) const {
  Display* x = XOpenDisplay(display().c_str());
  if (x == nullptr) return false;
  XDestroyWindow(x, std::strtoul(window.c_str(), nullptr, 10));
  // Waits until the server has handled the request, so it is not still in a buffer on return.
  XSync(x, False);
  XCloseDisplay(x);
  return true;
}

}  // namespace vortanex::testing
