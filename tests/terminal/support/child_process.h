#pragma once
// A program started for a test and ended (by its id) when the test ends.
#include <sys/types.h>

#include <string>
#include <vector>

namespace vortanex::testing {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() const;
  void stop();

 private:
  pid_t pid_ = -1;
};

// Whether a program is on PATH.
bool on_path(const std::string& program);

}  // namespace vortanex::testing
