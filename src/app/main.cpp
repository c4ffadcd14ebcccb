// The process: reads the command line, picks the presenter, connects the
// standard streams and the optional outputs, then runs the program frame.
#include <unistd.h>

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

int refuse(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", PROGRAM_NAME, message.c_str());
  return COMMAND_LINE_EXIT_CODE;
}

PresenterMakers presenter_makers(bool stdin_is_terminal) {
  PresenterMakers makers;
  makers.headless = [stdin_is_terminal] { return make_headless_presenter(stdin_is_terminal ? STDIN_FILENO : -1); };
#ifdef VORTANEX_WINDOW_PRESENTER
  makers.window.available = [] { return window_display_available(); };
  makers.window.make = [] { return make_window_presenter(); };
#endif
#ifdef VORTANEX_TERMINAL_PRESENTER
  makers.terminal.available = [] { return terminal_usable(); };
  makers.terminal.make = [] { return make_terminal_presenter(); };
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
  std::unique_ptr<TraceWriter> trace;
  std::string trace_error;
};

void connect_outputs(Process& process, Outputs& outputs) {
  if (outputs.trace) {
    TraceWriter* trace = outputs.trace.get();
    process.hooks.after_dialogue = [trace](Process& p) { trace->write_pass(0, p.program.run, p.program.stars); };
    process.hooks.after_pass = [trace](Process& p, std::uint64_t pass) {
      trace->write_pass(pass, p.program.run, p.program.stars);
    };
  }
  process.hooks.before_display_given_back = [&outputs](Process& p) {
    if (outputs.trace) outputs.trace_error = outputs.trace->finish();
    if (outputs.snapshot_path && p.machine.screen.is_graphics()) {
      outputs.snapshot_error = write_snapshot_png(*outputs.snapshot_path, p.machine.screen);
    }
  };
}

}  // namespace

int main(int argc, char** argv) {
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
    outputs.trace = TraceWriter::open(*line.trace_path, why);
    if (!outputs.trace) return refuse("cannot write the trace " + *line.trace_path + ": " + why);
  }

  const StreamKind input = stream_kind(STDIN_FILENO);
  const StreamKind output = stream_kind(STDOUT_FILENO);
  PresenterChoice choice = choose_presenter(line.display, presenter_makers(input == StreamKind::terminal));
  if (!choice.presenter) return refuse(choice.error);

  auto process = std::make_unique<Process>();
  process->machine.environment = Environment::from_process();
  process->machine.presenter = std::move(choice.presenter);
  connect_streams(*process, input, output);
  connect_outputs(*process, outputs);

  const int exit_code = runtime_startup(*process);

  if (outputs.trace) {
    if (outputs.trace_error.empty()) outputs.trace_error = outputs.trace->finish();
    if (!outputs.trace_error.empty()) {
      std::fprintf(stderr, "%s: trace %s: %s\n", PROGRAM_NAME, line.trace_path->c_str(), outputs.trace_error.c_str());
    }
  }
  if (!outputs.snapshot_error.empty()) {
    std::fprintf(stderr, "%s: snapshot %s: %s\n", PROGRAM_NAME, line.snapshot_path->c_str(),
                 outputs.snapshot_error.c_str());
  }
  if (const int signal_number = process->machine.pending_signal.load(); signal_number != 0) {
    reraise_terminating_signal(signal_number);
  }
  return exit_code;
}
