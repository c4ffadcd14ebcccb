#include "app/command_line.h"

#include <array>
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
                                 "--symbols"}) {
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

}  // namespace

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
      const std::optional<std::uint32_t> speed = *value == "max" ? 0 : whole_number(*value, MAX_SPEED);
      if (!speed) {
        parse.error = "option --speed needs 'max' or a number of lines per second from 1 to " +
                      std::to_string(MAX_SPEED) + ", not " + quoted(*value);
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
    } else if (option == "--hold") {
      line.hold = true;
    } else if (option == "--snapshot" || option == "--trace") {
      std::optional<std::string>& path = option == "--snapshot" ? line.snapshot_path : line.trace_path;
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
    } else {
      parse.error = (option.starts_with("-") ? "unknown option " : "unexpected argument ") +
                    quoted(arguments[i]);
    }
  }
  if (parse.ok() && (every_given || limit_given) && !line.trace_path) {
    parse.error = std::string("option ") + (every_given ? "--trace-every" : "--trace-limit") + " needs --trace";
  }
  if (!parse.ok()) parse.command_line = CommandLine{};
  return parse;
}

std::string help_text(std::string_view program_name, std::span<const std::string_view> display_keys) {
  std::string text;
  text += "Usage: ";
  text += program_name;
  text += " [OPTION]...\n"
          "A two-dimensional gravity simulator for up to 15 stars. With no options it\n"
          "runs exactly as it always has: a text dialogue asks for the time step, the run\n"
          "length and each star, then the orbits are drawn on a 640 x 480 picture.\n"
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
          "  --speed N|max      run at most N program lines a second, or as fast as\n"
          "                     possible; by default max without a display and\n"
          "                     " +
          std::to_string(RunPace::DISPLAY_DEFAULT) +
          " (about a PC of the program's time with a maths\n"
          "                     coprocessor) on the terminal and in the window\n"
          "  --hold             at the end keep the last screen (the picture with\n"
          "                     \"DONE \", or a report) until a key is pressed on the\n"
          "                     terminal or in the window; nothing without a display\n"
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
