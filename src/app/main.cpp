// The process: reads the command line, picks the presenter, connects the
// standard streams and the optional outputs, then runs the program frame.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/headless_presenter.h"
#include "app/presenter_choice.h"
#include "platform/snapshot_png.h"
#include "platform/standard_streams.h"
#include "platform/stream_kind.h"
#include "app/trace_writer.h"
#include "app/process.h"
#include "runtime/startup.h"
#include "runtime/terminating_signals.h"

#if defined(VORTANEX_HAVE_TERMINAL) && __has_include("platform/terminal/terminal_presenter.h")
#include "platform/terminal/terminal_presenter.h"
#define VORTANEX_TERMINAL_PRESENTER 1
#endif
#if defined(VORTANEX_HAVE_WINDOW) && __has_include("platform/window/window_presenter.h")
#include "platform/window/window_presenter.h"
#define VORTANEX_WINDOW_PRESENTER 1
#endif

namespace {

using namespace vortanex;

constexpr const char* PROGRAM_NAME = "vortanex";
// The run went to its end, but the trace or the snapshot could not be written.
constexpr int OUTPUT_FAILED_EXIT_CODE = 1;

// A descriptor 0 to 2 that the parent left closed would be taken by the
// first file the run opens (the trace), and the dialogue would land there.
void open_missing_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// A reader that went away (a closed pipe) and a file-size limit make the
// write fail, and the failure is reported as such: they do not end the
// process.
void ignore_write_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

int refuse(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message.c_str());
  return COMMAND_LINE_EXIT_CODE;
}

PresenterMakers presenter_makers(bool stdin_is_terminal, [[maybe_unused]] const CommandLine& line) {
  PresenterMakers makers;
  makers.headless = [stdin_is_terminal] { return make_headless_presenter(stdin_is_terminal ? STDIN_FILENO : -1); };
#ifdef VORTANEX_WINDOW_PRESENTER
  makers.window.problem = [] { return graphical_display_problem(); };
  makers.window.make = [scale = line.scale] {
    WindowOptions options;
    options.scale = scale;
    return make_window_presenter(options);
  };
#endif
#ifdef VORTANEX_TERMINAL_PRESENTER
  makers.terminal.available = [] { return terminal_usable(); };
  makers.terminal.make = [symbols = line.symbols] {
    TerminalOptions options;
    options.symbols = symbols;
    return make_terminal_presenter(options);
  };
#endif
  return makers;
}

// What each compiled-in presenter says about its own keys, for --help.
std::vector<std::string_view> presenter_key_help() {
  std::vector<std::string_view> sections;
#ifdef VORTANEX_WINDOW_PRESENTER
  sections.push_back(WINDOW_KEY_HELP);
#endif
#ifdef VORTANEX_TERMINAL_PRESENTER
  sections.push_back(TERMINAL_KEY_HELP);
#endif
  sections.push_back(HEADLESS_KEY_HELP);
  return sections;
}

void connect_streams(Process& process, StreamKind input, StreamKind output) {
  Machine& machine = process.machine;
  const bool null_is_console = machine.presenter->null_device_is_console();
  machine.streams.input = make_fd_source(STDIN_FILENO);
  machine.streams.output = make_fd_sink(STDOUT_FILENO);
  machine.streams.input_is_console = stream_is_console(input, null_is_console);
  machine.streams.output_is_console = stream_is_console(output, null_is_console);
  // The terminal's own Ctrl+C handling is the break checking the run
  // switches off while it owns the console.
  if (input == StreamKind::terminal) process.run.break_checking.terminal_fd = STDIN_FILENO;
}

struct Outputs {
  std::optional<std::string> snapshot_path;
  std::string snapshot_error;
  std::optional<std::string> trace_path;
  std::unique_ptr<TraceWriter> trace;
  std::string trace_notice;  // the trace's early end, still to be told
};

void tell(const char* output, const std::string& path, const std::string& text) {
  std::fprintf(stderr, "%s: %s %s%s\n", PROGRAM_NAME, output, path.c_str(), text.c_str());
}

// The trace's early end is told at once, unless standard error is a
// terminal that the display may be drawing on: then after the run.
void tell_trace_stop(Outputs& outputs) {
  std::string notice = outputs.trace->take_stop_notice();
  if (notice.empty()) return;
  if (isatty(STDERR_FILENO)) {
    outputs.trace_notice = std::move(notice);
  } else {
    tell("trace", *outputs.trace_path, ": " + notice);
  }
}

// The run's progress for the display's title, and the trace when asked for.
void connect_outputs(Process& process, Outputs& outputs) {
  process.hooks.after_dialogue = [&outputs](Process& p) {
    RunProgress& progress = p.machine.progress;
    progress.started = true;
    progress.years = p.program.run.t;
    progress.run_length = p.program.run.run_length;
    if (outputs.trace) {
      outputs.trace->write_pass(0, p.program.run, p.program.stars);
      tell_trace_stop(outputs);
    }
  };
  process.hooks.after_pass = [&outputs](Process& p, std::uint64_t pass) {
    RunProgress& progress = p.machine.progress;
    progress.years = p.program.run.t;
    progress.pass = pass;
    if (outputs.trace) {
      outputs.trace->write_pass(pass, p.program.run, p.program.stars);
      tell_trace_stop(outputs);
    }
  };
  process.hooks.before_display_given_back = [&outputs](Process& p) {
    if (outputs.trace) outputs.trace->finish();
    if (outputs.snapshot_path && p.machine.screen.mode == 12) {
      outputs.snapshot_error = write_snapshot_png(*outputs.snapshot_path, p.machine.screen);
    }
  };
}

// After the run: the outputs' lines on standard error. True when one of
// them could not be written.
bool finish_outputs(Outputs& outputs) {
  bool failed = false;
  if (outputs.trace) {
    // Already done when the run ended through the give-back.
    const std::string error = outputs.trace->finish();
    tell_trace_stop(outputs);
    if (!outputs.trace_notice.empty()) tell("trace", *outputs.trace_path, ": " + outputs.trace_notice);
    if (!error.empty()) {
      tell("trace", *outputs.trace_path, " not written: " + error);
      failed = true;
    }
  }
  if (!outputs.snapshot_error.empty()) {
    tell("snapshot", *outputs.snapshot_path, " not written: " + outputs.snapshot_error);
    failed = true;
  }
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  open_missing_standard_descriptors();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLineParse parse = parse_command_line(arguments);
  if (!parse.ok()) return refuse(parse.error + " (try --help)");
  const CommandLine& line = parse.command_line;
  if (line.action == CommandLine::Action::help) {
    const std::vector<std::string_view> keys = presenter_key_help();
    std::fputs(help_text(PROGRAM_NAME, keys).c_str(), stdout);
    return 0;
  }
  if (line.action == CommandLine::Action::version) {
    std::fputs(version_text().c_str(), stdout);
    return 0;
  }

  Outputs outputs;
  if (line.snapshot_path) {
    if (const std::string why = unwritable_reason(*line.snapshot_path); !why.empty()) {
      return refuse("cannot write the snapshot " + *line.snapshot_path + ": " + why);
    }
    outputs.snapshot_path = line.snapshot_path;
  }
  if (line.trace_path) {
    std::string why;
    TraceSettings settings;
    settings.every = line.trace_every;
    settings.limit = line.trace_limit;
    outputs.trace = TraceWriter::open(*line.trace_path, why, std::move(settings));
    if (!outputs.trace) return refuse("cannot write the trace " + *line.trace_path + ": " + why);
    outputs.trace_path = line.trace_path;
  }
  ignore_write_signals();

  const StreamKind input = stream_kind(STDIN_FILENO);
  const StreamKind output = stream_kind(STDOUT_FILENO);
  PresenterChoice choice = choose_presenter(line.display, presenter_makers(input == StreamKind::terminal, line));
  if (!choice.presenter) return refuse(choice.error);

  auto process = std::make_unique<Process>();
  process->machine.environment = Environment::from_process();
  process->machine.presenter = std::move(choice.presenter);
  // Headless nobody watches: as fast as possible unless told otherwise.
  const bool watched = process->machine.presenter->shows_screen();
  process->machine.pace.lines_per_second =
      line.lines_per_second.value_or(watched ? RunPace::DISPLAY_DEFAULT : RunPace::UNLIMITED);
  process->machine.hold_last_screen = line.hold;
  connect_streams(*process, input, output);
  connect_outputs(*process, outputs);

  const int program_exit_code = runtime_startup(*process);
  const bool output_failed = finish_outputs(outputs);
  if (const int signal_number = process->machine.pending_signal.load(); signal_number != 0) {
    reraise_terminating_signal(signal_number);
  }
  // The run's own end keeps its status unless one of our outputs is lost.
  return output_failed && program_exit_code == 0 ? OUTPUT_FAILED_EXIT_CODE : program_exit_code;
}
