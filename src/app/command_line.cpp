#include "app/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "app/byte_size.h"
#include "platform/run_pace.h"

namespace vortanex {
namespace {

constexpr std::array<std::pair<std::string_view, DisplayChoice>, 3> DISPLAY_NAMES{{
    {"headless", DisplayChoice::headless},
    {"terminal", DisplayChoice::terminal},
    {"window", DisplayChoice::window},
}};

std::optional<DisplayChoice> display_named(std::string_view name) {
  for (const auto& [text, choice] : DISPLAY_NAMES) {
    if (text == name) return choice;
  }
  return std::nullopt;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

bool takes_value(std::string_view option) {
  for (const std::string_view name : {"--display", "--snapshot", "--trace", "--trace-every", "--trace-limit", "--speed", "--scale",
                                 "--symbols", "--record", "--record-limit"}) {
    if (option == name) return true;
  }
  return false;
}

// A whole number from 1 to `limit`, digits only.
std::optional<std::uint32_t> whole_number(std::string_view text, std::uint32_t limit) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value < 1 || value > limit) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// A multiple of the default pace: digits, optionally a point and more
// digits, then "x": 4x, 0.5x, 2.5x.
std::optional<std::uint32_t> speed_multiple(std::string_view text) {
  if (text.size() < 2 || text.size() > 12 || text.back() != 'x') return std::nullopt;
  text.remove_suffix(1);
  std::uint64_t whole = 0, tenths_scale = 1, fraction = 0;
  bool point = false, digits = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (point) {
        fraction = fraction * 10 + static_cast<std::uint64_t>(c - '0');
        tenths_scale *= 10;
      } else {
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (!digits || text.back() == '.' || text.front() == '.') return std::nullopt;
  const std::uint64_t lines =
      whole * RunPace::DISPLAY_DEFAULT + (fraction * RunPace::DISPLAY_DEFAULT + tenths_scale / 2) / tenths_scale;
  if (lines < 1 || lines > MAX_SPEED) return std::nullopt;
  return static_cast<std::uint32_t>(lines);
}

}  // namespace

std::optional<std::uint32_t> parse_speed(std::string_view text) {
  if (text == "max") return 0;
  if (text.ends_with('x')) return speed_multiple(text);
  return whole_number(text, MAX_SPEED);
}

std::vector<std::string_view> display_names() {
  std::vector<std::string_view> names;
  for (const auto& entry : DISPLAY_NAMES) names.push_back(entry.first);
  return names;
}

CommandLineParse parse_command_line(std::span<const std::string_view> arguments) {
  CommandLineParse parse;
  CommandLine& line = parse.command_line;
  bool display_given = false;
  bool every_given = false;
  bool limit_given = false;
  bool record_limit_given = false;
  for (std::size_t i = 0; i < arguments.size() && parse.ok(); ++i) {
    std::string_view option = arguments[i];
    std::optional<std::string_view> value;
    if (const std::size_t equals = option.find('='); option.starts_with("--") && equals != option.npos) {
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
    }
    // A number option, given once.
    const auto take_number = [&](std::optional<std::uint64_t> number, const char* wanted, bool& given,
                                 std::uint64_t& target) {
      if (!number) {
        parse.error = "option " + std::string(option) + " needs " + wanted + ", not " + quoted(*value);
      } else if (given) {
        parse.error = "option " + std::string(option) + " given twice";
      } else {
        target = *number;
        given = true;
      }
    };
    const bool needs_value = takes_value(option);
    if (needs_value && !value) {
      if (i + 1 >= arguments.size()) {
        parse.error = "option " + std::string(option) + " needs a value";
        break;
      }
      value = arguments[++i];
    }
    if (!needs_value && value) {
      parse.error = "option " + std::string(option) + " takes no value";
    } else if (option == "--help") {
      line.action = CommandLine::Action::help;
    } else if (option == "--version") {
      if (line.action != CommandLine::Action::help) line.action = CommandLine::Action::version;
    } else if (option == "--display") {
      const std::optional<DisplayChoice> choice = display_named(*value);
      if (!choice) {
        parse.error = "unknown display " + quoted(*value) + " (headless, terminal or window)";
      } else if (display_given) {
        parse.error = "option --display given twice";
      } else {
        line.display = *choice;
        display_given = true;
      }
    } else if (option == "--speed") {
      const std::optional<std::uint32_t> speed = parse_speed(*value);
      if (!speed) {
        parse.error = "option --speed needs 'max', a number of lines per second from 1 to " +
                      std::to_string(MAX_SPEED) + " or a multiple of the default such as 4x, not " + quoted(*value);
      } else if (line.lines_per_second) {
        parse.error = "option --speed given twice";
      } else {
        line.lines_per_second = *speed;
      }
    } else if (option == "--scale") {
      const std::optional<std::uint32_t> scale = whole_number(*value, MAX_SCALE);
      if (!scale) {
        parse.error = "option --scale needs a whole number from 1 to " + std::to_string(MAX_SCALE) + ", not " +
                      quoted(*value);
      } else if (line.scale != 0) {
        parse.error = "option --scale given twice";
      } else {
        line.scale = static_cast<int>(*scale);
      }
    } else if (option == "--symbols") {
      const std::optional<SymbolSet> set = symbol_set_named(*value);
      if (!set) {
        parse.error = "unknown symbols " + quoted(*value) + " (blocks, quadrants, sextants or braille)";
      } else if (line.symbols) {
        parse.error = "option --symbols given twice";
      } else {
        line.symbols = *set;
      }
    } else if (option == "--hold" || option == "--no-hold") {
      bool& flag = option == "--hold" ? line.hold : line.no_hold;
      if (flag) {
        parse.error = "option " + std::string(option) + " given twice";
      } else if (line.hold || line.no_hold) {
        parse.error = "options --hold and --no-hold exclude each other";
      } else {
        flag = true;
      }
    } else if (option == "--snapshot" || option == "--trace" || option == "--record") {
      std::optional<std::string>& path = option == "--snapshot" ? line.snapshot_path
                                         : option == "--trace"  ? line.trace_path
                                                                : line.record_path;
      if (value->empty()) {
        parse.error = "option " + std::string(option) + " needs a file name";
      } else if (path) {
        parse.error = "option " + std::string(option) + " given twice";
      } else {
        path = std::string(*value);
      }
    } else if (option == "--trace-every") {
      take_number(parse_positive_number(*value), "a whole number of passes (1 or more)", every_given, line.trace_every);
    } else if (option == "--trace-limit") {
      take_number(parse_byte_size(*value), "a size such as 500K, 10M or 2G", limit_given, line.trace_limit);
    } else if (option == "--record-limit") {
      take_number(parse_byte_size(*value), "a size such as 500K, 10M or 2G", record_limit_given, line.record_limit);
    } else if (!option.starts_with("-") && !line.replies_path && !option.empty()) {
      line.replies_path = std::string(arguments[i]);
    } else {
      parse.error = (option.starts_with("-") ? "unknown option " : "unexpected argument ") +
                    quoted(arguments[i]);
    }
  }
  if (parse.ok() && (every_given || limit_given) && !line.trace_path) {
    parse.error = std::string("option ") + (every_given ? "--trace-every" : "--trace-limit") + " needs --trace";
  }
  if (parse.ok() && record_limit_given && !line.record_path) parse.error = "option --record-limit needs --record";
  if (!parse.ok()) parse.command_line = CommandLine{};
  return parse;
}

std::string unwritable_reason(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return "is a directory";
    if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
    // A device is written in place; a file is replaced by a new one made
    // beside it, so its folder must take new files as well.
    if (!S_ISREG(status.st_mode)) return {};
  } else if (errno != ENOENT) {
    return std::strerror(errno);
  }
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  if (stat(directory.c_str(), &status) != 0) return std::strerror(errno);
  if (!S_ISDIR(status.st_mode)) return "not in a directory";
  if (access(directory.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return {};
}

std::string help_text(std::string_view program_name, std::span<const std::string_view> display_keys) {
  std::string text;
  text += "Usage: ";
  text += program_name;
  text += " [OPTION]... [FILE]\n"
          "A two-dimensional gravity simulator for up to 15 stars. With no options it\n"
          "runs exactly as it always has: a text dialogue asks for the time step, the run\n"
          "length and each star, then the orbits are drawn on a 640 x 480 picture.\n"
          "FILE holds replies (as in examples/): they are typed ahead on the keyboard,\n"
          "which stays the display's, so every key works as in a run typed by hand.\n"
          "\n"
          "Options:\n"
          "  --display NAME     where the screen is shown: headless (nowhere),\n"
          "                     terminal or window; by default the window when a\n"
          "                     graphical display is available, else the terminal,\n"
          "                     else headless\n"
          "  --snapshot FILE    when the run ends after the picture was shown, write\n"
          "                     the picture as a 16-colour palette PNG\n"
          "  --trace FILE       write the star table after the dialogue and after\n"
          "                     every step as CSV (pass,t,star,x,y,vx,vy,m)\n"
          "  --trace-every N    with --trace: only every Nth step (the state after\n"
          "                     the dialogue always)\n"
          "  --trace-limit SIZE\n"
          "                     with --trace: end the trace (not the run) before it\n"
          "                     grows beyond SIZE, e.g. 500K, 10M or 2G (default 4G);\n"
          "                     it also ends when its file system runs low\n"
          "  --record FILE      record the picture as an animated GIF: a frame for\n"
          "                     every tenth of a second at the pace (headless: at\n"
          "                     the default pace), the last the final screen, held\n"
          "                     for three seconds\n"
          "  --record-limit SIZE\n"
          "                     with --record: stop recording (not the run) before\n"
          "                     the file grows beyond SIZE (default 64M)\n"
          "  --speed N|Kx|max   run at most N program lines a second, K times the\n"
          "                     default (4x, 0.5x), or as fast as possible; by\n"
          "                     default max without a display and\n"
          "                     " +
          std::to_string(RunPace::DISPLAY_DEFAULT) +
          " (about a PC of the program's time with a maths\n"
          "                     coprocessor) on the terminal and in the window\n"
          "  --hold             at the end keep the last screen (the picture with\n"
          "                     \"DONE \", or a report) until a key is pressed, also\n"
          "                     on the terminal; nothing without a display\n"
          "  --no-hold          at the end give the display back at once; by default\n"
          "                     the window keeps the last screen until a key or its\n"
          "                     close button, and the terminal leaves it on its\n"
          "                     screen above the shell's prompt\n"
          "  --scale N          the window's picture at N times 640 x 480 (1 to 16);\n"
          "                     by default the largest that fits the desktop\n"
          "  --symbols SET      draw the picture on the terminal with SET: blocks\n"
          "                     (half blocks, 1 x 2 dots a cell), quadrants (2 x 2),\n"
          "                     sextants (2 x 3) or braille (2 x 4, one colour a\n"
          "                     cell), also where it has graphics; by default the\n"
          "                     finest the terminal is known to draw\n"
          "  --help             show this text and end\n"
          "  --version          show the version and end\n"
          "\n"
          "Special keys while the program runs:\n"
          "  Ctrl+Break         stop the run (\"*Break*\")\n"
          "  Ctrl+Num Lock      pause at the next program line; any other key resumes\n"
          "  Ctrl+PrtSc         printer echo on or off\n"
          "  F10                at a position prompt: end the star entry\n"
          "  Ctrl+C             inside a reply: stop the run\n"
          "\n"
          "Pace keys on the terminal and in the window (keys the PC program never gets):\n"
          "  Ctrl+Alt+F         twice as fast\n"
          "  Ctrl+Alt+Z         half as fast (from max: the pace it had)\n"
          "  Ctrl+Alt+X         as fast as possible; again: the pace it had\n"
          "\n"
          "Environment:\n"
          "  NO87               when set, start-up writes its value and selects the\n"
          "                     software arithmetic\n"
          "  VORTANEX_PRINTER   the printer device or file of the echo (default /dev/lp0)\n";
  for (std::string_view keys : display_keys) {
    text += "\n";
    text += keys;
    if (!keys.ends_with('\n')) text += "\n";
  }
  text += "\nExit status: 0 (also after an error report or the break), 1 when the run\n"
          "ended but the trace or the snapshot could not be written, 2 for a command\n"
          "line that cannot be followed, 255 when the arithmetic cannot start.\n";
  return text;
}

std::string version_text() { return "vortanex 1.0.0\n"; }

}  // namespace vortanex
