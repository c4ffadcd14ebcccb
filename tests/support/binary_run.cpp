/*
 * Makes one complete run out of arguments and input bytes: the input goes into a file, the child
 * works on files in a temporary directory and is waited for without a time limit, and its outputs
 * are read back only after it has ended.
 */
#include "support/binary_run.h"

#include "support/child_process.h"
#include "support/files.h"

namespace vortanex::testing {

BinaryRun run_binary(const std::vector<std::string>& args, const std::string& stdin_bytes) {
  const TempDir dir("vortanex-e2e");
  ChildOptions options;
  options.argv = {VORTANEX_BINARY};
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  // Nothing that would pick a window or a terminal.
  options.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"NO87", std::nullopt}};
  options.stdin_path = dir.file("stdin");
  options.stdout_path = dir.file("stdout");
  options.stderr_path = dir.file("stderr");
  options.new_session = true;  // no controlling terminal
  // Written before the child is constructed, because opening standard input does not create the
  // file.
  write_file(*options.stdin_path, stdin_bytes);

  BinaryRun run;
  ChildProcess program(options);
  const ChildEnd end = program.wait();
  run.exit_code = end.exit_code;
  run.stdout_bytes = read_file(*options.stdout_path);
  run.stderr_bytes = read_file(*options.stderr_path);
  return run;
}

}  // namespace vortanex::testing
