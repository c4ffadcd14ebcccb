#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <system_error>

namespace vortanex::testing {
namespace {

// Xvfb answers within a second or two, even on a busy machine.
constexpr std::chrono::milliseconds ANSWER_PATIENCE = std::chrono::seconds(20);

// The display number Xvfb writes, a line, once it is ready; nothing when it
// closes the pipe first (it failed) or takes too long.
std::optional<int> read_display_number(int fd) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + ANSWER_PATIENCE;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return std::nullopt;
    if (c == '\n') break;
    number.push_back(c);
  }
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(number);
}

}  // namespace

XServer::XServer(int width, int height) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  ChildOptions options;
  options.argv = {"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0",
                  std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-noreset"};
  options.stdin_path = options.stdout_path = options.stderr_path = "/dev/null";
  options.kept_descriptors = {ends[1]};
  try {
    server_ = std::make_unique<ChildProcess>(options);
  } catch (const std::system_error&) {
    // No Xvfb here: ok() says so.
  }
  ::close(ends[1]);
  const std::optional<int> number = server_ ? read_display_number(ends[0]) : std::nullopt;
  ::close(ends[0]);
  if (number) {
    display_ = *number;
  } else {
    server_.reset();
  }
}

void XServer::kill() {
  if (!server_) return;
  server_->kill(SIGKILL);
  server_->wait();
  const std::string number = std::to_string(display_);
  ::unlink(("/tmp/.X11-unix/X" + number).c_str());
  ::unlink(("/tmp/.X" + number + "-lock").c_str());
}

}  // namespace vortanex::testing
