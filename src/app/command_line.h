#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/symbol_set.h"

namespace vortanex {

enum class DisplayChoice { automatic, headless, terminal, window };

// How large the trace may grow unless --trace-limit says otherwise: 4G.
inline constexpr std::uint64_t DEFAULT_TRACE_LIMIT = std::uint64_t{4} << 30;

// What the command line asks for. With no arguments: the program exactly as
// it always was, on the display picked automatically.
struct CommandLine {
  enum class Action { run, help, version };
  Action action = Action::run;
  DisplayChoice display = DisplayChoice::automatic;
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

// The names --display takes.
std::vector<std::string_view> display_names();

// The arguments after the program's name. Options take their value as the
// next argument or after "=" (--display=headless).
CommandLineParse parse_command_line(std::span<const std::string_view> arguments);

// Exit code for a command line that cannot be followed.
inline constexpr int COMMAND_LINE_EXIT_CODE = 2;

// --help: the options and the special keys; `display_keys` adds what each
// compiled-in presenter says about its own key mappings.
std::string help_text(std::string_view program_name, std::span<const std::string_view> display_keys);
std::string version_text();

}  // namespace vortanex
