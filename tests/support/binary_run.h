#pragma once
// Runs the built program as CI does: standard input from a file, standard
// output to a file, no controlling terminal and no graphical display.
#include <string>
#include <vector>

namespace vortanex::testing {

struct BinaryRun {
  int exit_code = -1;  // -1: did not exit normally
  std::string stdout_bytes;
  std::string stderr_bytes;
};

// `stdin_bytes` become the program's standard input file; `args` follow the
// program name. Temporary files live in a fresh directory under TMPDIR.
BinaryRun run_binary(const std::vector<std::string>& args, const std::string& stdin_bytes);

}  // namespace vortanex::testing
