#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vortanex {

enum class DisplayChoice { automatic, headless, terminal, window };

// What the command line asks for. With no arguments: the program exactly as
// it always was, on the display picked automatically.
struct CommandLine {
  enum class Action { run, help, version };
  Action action = Action::run;
  DisplayChoice display = DisplayChoice::automatic;
  std::optional<std::string> snapshot_path;  // --snapshot FILE.png
  std::optional<std::string> trace_path;     // --trace FILE.csv
  // --speed N|max: at most N program lines a second, 0 for max; none: the
  // display's own default.
  std::optional<std::uint32_t> lines_per_second;
  bool hold = false;  // --hold: keep the last screen until a key
  int scale = 0;      // --scale N: the window's whole-number scale; 0: fit
};

// The largest --speed and --scale accepted.
inline constexpr std::uint32_t MAX_SPEED = 1'000'000'000;
inline constexpr int MAX_SCALE = 16;

struct CommandLineParse {
  CommandLine command_line;
  std::string error;  // empty when the arguments were understood
  bool ok() const { return error.empty(); }
};

// The arguments after the program's name. Options take their value as the
// next argument or after "=" (--display=headless).
CommandLineParse parse_command_line(std::span<const std::string_view> arguments);

// Exit code for a command line that cannot be followed.
inline constexpr int COMMAND_LINE_EXIT_CODE = 2;

// Why a file given on the command line could not be written, or empty when
// it can (an existing file may be replaced; a new one may be made in its
// directory). Nothing is created.
std::string unwritable_reason(const std::string& path);

// --help: the options and the special keys; `display_keys` adds what each
// compiled-in presenter says about its own key mappings.
std::string help_text(std::string_view program_name, std::span<const std::string_view> display_keys);
std::string version_text();

}  // namespace vortanex
