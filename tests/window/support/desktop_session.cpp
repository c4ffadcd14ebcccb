#include "support/desktop_session.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace vortanex::testing {
namespace {

using namespace std::chrono_literals;

std::optional<int> reap(pid_t pid, std::chrono::milliseconds patience, int& status) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  do {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(20ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

void stop(pid_t pid) {
  int status = 0;
  kill(pid, SIGTERM);
  if (!reap(pid, 2000ms, status)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

}  // namespace

DesktopSession::DesktopSession(int width, int height) {
  int ready[2];
  if (pipe(ready) != 0) return;
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  server_ = fork();
  if (server_ == 0) {
    close(ready[0]);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDIN_FILENO);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    const std::string fd = std::to_string(ready[1]);
    // -displayfd: Xvfb picks a free display and writes its number when ready.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  if (server_ < 0) {
    close(ready[0]);
    return;
  }
  std::string number;
  char c = 0;
  // Xvfb answers within a second or two; a missing Xvfb closes the pipe.
  while (read(ready[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(ready[0]);
  if (number.empty()) {
    stop(server_);
    server_ = -1;
    return;
  }
  display_ = std::atoi(number.c_str());
}

DesktopSession::~DesktopSession() {
  if (server_ > 0) stop(server_);
}

int DesktopSession::shell(const std::string& command, std::string* output) const {
  const std::string full = "DISPLAY=" + display() + " " + command;
  FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buffer{};
  std::string text;
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) text.append(buffer.data(), n);
  const int status = pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> DesktopSession::find_window(const std::string& name, std::chrono::seconds patience) const {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  do {
    std::string out;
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
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

std::optional<Screenshot> DesktopSession::screenshot(const std::string& png_path) const {
  if (shell("xwd -root -silent | convert xwd:- png24:" + png_path) != 0) return std::nullopt;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png_path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  Screenshot shot;
  shot.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) return std::nullopt;
  shot.width = static_cast<int>(image.width);
  shot.height = static_cast<int>(image.height);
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
  const Status sent = XSendEvent(x, target, False, NoEventMask, &event);
  XFlush(x);
  XCloseDisplay(x);
  return sent != 0;
}

bool DesktopSession::destroy_window(const std::string& window) const {
  Display* x = XOpenDisplay(display().c_str());
  if (x == nullptr) return false;
  XDestroyWindow(x, std::strtoul(window.c_str(), nullptr, 10));
  XSync(x, False);
  XCloseDisplay(x);
  return true;
}

void DesktopSession::kill_server() {
  if (server_ <= 0) return;
  kill(server_, SIGKILL);
  int status = 0;
  waitpid(server_, &status, 0);
  server_ = -1;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                           const std::string& stderr_path, const std::string& directory,
                           const std::string& stdin_path) {
  pid_ = fork();
  if (pid_ != 0) return;
  const int null_fd = open("/dev/null", O_RDWR);
  const int err_fd = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(null_fd, STDIN_FILENO);
  dup2(null_fd, STDOUT_FILENO);
  dup2(err_fd >= 0 ? err_fd : null_fd, STDERR_FILENO);
  setsid();  // no controlling terminal
  if (!stdin_path.empty()) {
    const int terminal = open(stdin_path.c_str(), O_RDWR | O_NOCTTY);
    if (terminal < 0) _exit(125);
    dup2(terminal, STDIN_FILENO);
  }
  if (chdir(directory.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : environment) {
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !reaped_) stop(pid_);
}

bool ChildProcess::running() {
  if (reaped_ || pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

std::optional<int> ChildProcess::wait_for_end(std::chrono::seconds patience) {
  if (!reaped_ && pid_ > 0) reaped_ = reap(pid_, patience, status_).has_value();
  if (!reaped_) return std::nullopt;
  return status_;
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::seconds patience) {
  const std::optional<int> status = wait_for_end(patience);
  if (!status || !WIFEXITED(*status)) return std::nullopt;
  return WEXITSTATUS(*status);
}

void ChildProcess::send_signal(int signal_number) const {
  if (pid_ > 0 && !reaped_) kill(pid_, signal_number);
}

}  // namespace vortanex::testing
