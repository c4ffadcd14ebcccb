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
// How large the recording may grow unless --record-limit says otherwise.
inline constexpr std::uint64_t DEFAULT_RECORD_LIMIT = std::uint64_t{64} << 20;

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
  std::optional<std::string> record_path;             // --record FILE.gif
  std::uint64_t record_limit = DEFAULT_RECORD_LIMIT;  // --record-limit SIZE
  std::optional<std::string> replies_path;            // FILE: replies typed ahead
  // --speed N|Kx|max: at most N program lines a second (K times the
  // default), 0 for max; none: the display's own default.
  std::optional<std::uint32_t> lines_per_second;
  // --hold: the terminal too waits for a key at the end; --no-hold: the
  // display is given back at once. Neither: the end stays in view (the
  // window waits for a key, the terminal keeps the last screen).
  bool hold = false;
  bool no_hold = false;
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

// --speed's value: "max" (0), lines a second (1 to MAX_SPEED), or a
// multiple of the default pace such as "4x" or "0.5x"; nothing otherwise.
std::optional<std::uint32_t> parse_speed(std::string_view text);

// Every option, in the order --help lists them.
const std::vector<CommandLineOption>& command_line_options();

// The arguments after the program's name. Options take their value as the
// next argument or after "=" (--display=headless); one argument that is no
// option names the file of replies.
CommandLineParse parse_command_line(std::span<const std::string_view> arguments);

// Exit code for a command line that cannot be followed.
inline constexpr int COMMAND_LINE_EXIT_CODE = 2;

// --help: the options and the special keys, and what each display built
// into the program says about its own keys.
std::string help_text(std::string_view program_name);
std::string version_text();

}  // namespace vortanex
