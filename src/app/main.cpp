// The process: reads the command line, picks the presenter, connects the
// standard streams and the optional outputs, then runs the program frame.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/display_table.h"
#include "app/outputs.h"
#include "app/presenter_choice.h"
#include "app/process.h"
#include "app/run_settings.h"
#include "app/stream_connection.h"
#include "app/typed_replies.h"
#include "platform/quoted_name.h"
#include "platform/stream_kind.h"
#include "runtime/startup.h"
#include "runtime/terminating_signals.h"

namespace {

using namespace vortanex;

constexpr const char* PROGRAM_NAME = "vortanex";

// Returns the exit code rather than ending the process, so main can write `return refuse(...)` and
// its locals are still destroyed.
int refuse(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message.c_str());
  return COMMAND_LINE_EXIT_CODE;
}

}  // namespace

int main(int argc, char** argv) {
  open_missing_standard_descriptors();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLineParse parse = parse_command_line(arguments);
  if (!parse.ok()) return refuse(parse.error + " (try --help)");
  const CommandLine& line = parse.command_line;
  if (line.action == CommandLine::Action::help) {
    std::fputs(help_text(PROGRAM_NAME).c_str(), stdout);
    return 0;
  }
  if (line.action == CommandLine::Action::version) {
    std::fputs(version_text().c_str(), stdout);
    return 0;
  }

  Outputs outputs(PROGRAM_NAME);
  if (const std::string why = outputs.open(line); !why.empty()) return refuse(why);
  ignore_write_signals();

  const StreamKind input = stream_kind(STDIN_FILENO);
  const StreamKind output = stream_kind(STDOUT_FILENO);
  const DisplaySettings settings{input == StreamKind::terminal, line.scale, line.symbols};
  PresenterChoice choice = choose_presenter(line.display, built_in_displays(), settings);
  if (!choice.presenter) return refuse(choice.error);

  std::string replies;
  if (line.replies_path) {
    // The keyboard gives the replies: a redirected standard input would be
    // read instead, and they would go unused.
    if (input == StreamKind::redirected) {
      return refuse("replies from " + quoted_name(*line.replies_path) +
                    " and from the redirected standard input: give one");
    }
    std::string why;
    replies = read_reply_file(*line.replies_path, why);
    if (!why.empty()) return refuse("cannot read the replies " + quoted_name(*line.replies_path) + ": " + why);
  }

  auto process = std::make_unique<Process>();
  process->machine.environment = Environment::from_process();
  process->machine.presenter = std::move(choice.presenter);
  connect_standard_streams(*process, input, output);
  if (line.replies_path) {
    // The replies are keys: standard input is not read for them.
    process->machine.streams.input_is_console = true;
    type_ahead(process->machine.keyboard, replies);
  }
  outputs.connect(*process);
  apply_run_settings(*process, line);

  const int program_exit_code = runtime_startup(*process);
  const bool output_failed = outputs.report_failures();
  if (const int signal_number = process->machine.pending_signal.load(); signal_number != 0) {
    reraise_terminating_signal(signal_number);
  }
  // The run's own end keeps its status unless one of our outputs is lost.
  return output_failed && program_exit_code == 0 ? OUTPUT_FAILED_EXIT_CODE : program_exit_code;
}
