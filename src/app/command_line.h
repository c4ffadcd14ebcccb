#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/symbol_set.h"

namespace vortanex {

// How large the trace may grow unless --trace-limit says otherwise: 4G.
inline constexpr std::uint64_t DEFAULT_TRACE_LIMIT = std::uint64_t{4} << 30;

// What the command line asks for. With no arguments: the program exactly as
// it always was, on the display picked automatically.
struct CommandLine {
  enum class Action { run, help, version };
  Action action = Action::run;
  std::string display;  // --display NAME; empty: chosen automatically
  std::optional<std::string> snapshot_path;  // --snapshot FILE.png
  std::optional<std::string> trace_path;     // --trace FILE.csv
  std::uint64_t trace_every = 1;                    // --trace-every N
  std::uint64_t trace_limit = DEFAULT_TRACE_LIMIT;  // --trace-limit SIZE
  // --speed N|max: at most N program lines a second, 0 for max; none: the
  // display's own default.
  std::optional<std::uint32_t> lines_per_second;
  bool hold = false;  // --hold: keep the last screen until a key
  int scale = 0;      // --scale N: the window's whole-number scale; 0: fit
  // --symbols SET: the terminal draws the picture with these; none: the
  // finest the terminal is known to show.
  std::optional<SymbolSet> symbols;
};

// The largest --speed and --scale accepted.
inline constexpr std::uint32_t MAX_SPEED = 1'000'000'000;
inline constexpr int MAX_SCALE = 16;

struct CommandLineParse {
  CommandLine command_line;
  std::string error;  // empty when the arguments were understood
  bool ok() const { return error.empty(); }
};

// One option of the command line: its name, the placeholder of its value
// (empty when it takes none), its --help text (one paragraph, wrapped when
// printed), and how its value is read into the command line (the error, or
// empty; `option` is the name, for the message). Each option may be given once.
struct CommandLineOption {
  std::string_view name;
  std::string_view placeholder;
  std::string help;
  std::string (*take)(std::string_view option, std::string_view value, CommandLine& line);
  // Another option it goes with ("--trace"), or empty.
  std::string_view needs = {};
  // The values it takes, for the shell's completion; empty: any (files
  // where the placeholder is FILE).
  std::vector<std::string_view> values = {};
};

// Every option, in the order --help lists them.
const std::vector<CommandLineOption>& command_line_options();

// The arguments after the program's name. Options take their value as the
// next argument or after "=" (--display=headless).
CommandLineParse parse_command_line(std::span<const std::string_view> arguments);

// Exit code for a command line that cannot be followed.
inline constexpr int COMMAND_LINE_EXIT_CODE = 2;

// Why a file given on the command line could not be written, or empty when
// it can: a device that can be written, or a file whose directory takes a
// new file (an existing file is replaced by one made beside it). Nothing is
// created.
std::string unwritable_reason(const std::string& path);

// --help: the options and the special keys, and what each display built
// into the program says about its own keys.
std::string help_text(std::string_view program_name);
std::string version_text();

}  // namespace vortanex
