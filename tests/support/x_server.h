#pragma once
// A private X server (Xvfb) for a test. It picks a free display itself
// (-displayfd) and says its number once it accepts clients, so two tests
// never guess the same number and none connects too early.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "support/child_process.h"

namespace vortanex::testing {

class XServer {
 public:
  // A screen of width x height at 24 bits; ok() tells whether it runs
  // (Xvfb may be missing or fail to start).
  // The server is ended when the object goes, asked first (SIGTERM) so that
  // it removes its socket and lock file.
  XServer(int width, int height);
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return display_ >= 0; }
  std::string display() const { return ":" + std::to_string(display_); }
  // The environment change that points a program at this server.
  std::map<std::string, std::optional<std::string>> environment() const { return {{"DISPLAY", display()}}; }
  // Kills the server at once (SIGKILL), with every connection to it, as a
  // crash would; the socket and lock file it leaves are removed.
  void kill();

 private:
  std::unique_ptr<ChildProcess> server_;
  int display_ = -1;
};

}  // namespace vortanex::testing
