/*
 * Turns the program's arguments into a CommandLine and prints the help from the same table of
 * options, so that parsing and --help cannot list different ones. parse_command_line finds an
 * argument's row in command_line_options() and calls its take function, which reads the value into
 * a copy of the command line; the copy replaces the real one once it is accepted. Errors travel as
 * plain text, where an empty string means success, and the first one ends the parse. Checks
 * between options, such as --trace-limit needing --trace, wait until all arguments are read.
 */
#include "app/command_line.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "app/byte_size.h"
#include "app/display_table.h"
#include "platform/quoted_name.h"
#include "platform/run_pace.h"

namespace vortanex {
namespace {

// Messages are put together by appending: `"literal" + std::string(...)`
// makes g++ 12 warn (-Wrestrict) about a copy that cannot overlap.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

// "a, b or c".
std::string listing(std::span<const std::string> items, std::string_view last_joint) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last joint replaces the comma before the final item, so a single item gets neither and
    // two items get just the joint.
    if (i > 0) text += i + 1 == items.size() ? last_joint : std::string_view(", ");
    text += items[i];
  }
  return text;
}

// A whole number from 1 to `limit`, digits only.
std::optional<std::uint32_t> whole_number(std::string_view text, std::uint32_t limit) {
  // Ten digits hold any 32-bit limit and cannot overflow the 64-bit sum below. Leading zeros count
  // too, so an eleven-character "00000000005" is refused.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value < 1 || value > limit) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// Builds the message for a value that was refused; the value goes through quoted_name, while
// `option` and `wanted` are inserted as they are.
std::string needs(std::string_view option, std::string_view wanted, std::string_view value) {
  return joined({"option ", option, " needs ", wanted, ", not ", quoted_name(value)});
}

// The match is exact. The names passed on the way are collected for the error message, which by
// then lists the whole table.
std::string take_display(std::string_view, std::string_view value, CommandLine& line) {
  std::vector<std::string> names;
  for (const std::string_view name : display_names()) {
    if (name == value) {
      line.display = std::string(value);
      return {};
    }
    names.emplace_back(name);
  }
  return joined({"unknown display ", quoted_name(value), " (", listing(names, " or "), ")"});
}

// An empty value comes from "--trace=" or from an empty argument, and is refused here so that a
// path that is set is never empty.
std::string take_path(std::string_view option, std::string_view value, std::optional<std::string>& path) {
  if (value.empty()) return joined({"option ", option, " needs a file name"});
  path = std::string(value);
  return {};
}

// The caller has already parsed `value` into `number`; the text itself is passed along just for
// the message. On failure `target` keeps what it held.
std::string take_number(std::string_view option, std::optional<std::uint64_t> number, std::string_view wanted,
                        std::string_view value, std::uint64_t& target) {
  if (!number) return needs(option, wanted, value);
  target = *number;
  return {};
}

// A size with its unit, as --trace-limit and --record-limit take it.
std::string take_byte_size(std::string_view option, std::string_view value, std::uint64_t& target) {
  return take_number(option, parse_byte_size(value), "a size such as 500K, 10M or 2G", value, target);
}

// A multiple of the default pace: digits, optionally a point and more
// digits, then "x": 4x, 0.5x, 2.5x.
std::optional<std::uint32_t> speed_multiple(std::string_view text) {
  // The shortest form is one digit and the "x", so a bare "x" ends here and the text is not empty
  // once the suffix is gone. With at most 11 characters left, `whole`, `fraction` and
  // `fraction_scale` stay far within 64 bits.
  if (text.size() < 2 || text.size() > 12 || text.back() != 'x') return std::nullopt;
  text.remove_suffix(1);
  std::uint64_t whole = 0, fraction_scale = 1, fraction = 0;
  bool point = false;
  for (char c : text) {
    // A second point fails this test and is no digit either, so "1.2.3x" is refused by the last
    // branch.
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (point) {
        // The fraction is kept as an integer over a power of ten: "2.5" gives whole 2, fraction 5,
        // scale 10, and "0.05" gives fraction 5, scale 100.
        fraction = fraction * 10 + static_cast<std::uint64_t>(c - '0');
        fraction_scale *= 10;
      } else {
        whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  // A point needs digits on both sides: ".5x" and "4.x" are refused, "0.5x" and "4.0x" are taken.
  if (text.back() == '.' || text.front() == '.') return std::nullopt;
  // Integer arithmetic, with half the scale added so that the fractional part rounds to the
  // nearest line. Were the default 1001, "0.5x" would give (5 * 1001 + 5) / 10 = 501.
  const std::uint64_t lines = whole * RunPace::DISPLAY_DEFAULT +
                              (fraction * RunPace::DISPLAY_DEFAULT + fraction_scale / 2) / fraction_scale;
  // A multiple so small that it rounds to 0 must be refused, because 0 lines a second stands for
  // "max".
  if (lines < 1 || lines > MAX_SPEED) return std::nullopt;
  return static_cast<std::uint32_t>(lines);
}

std::string take_speed(std::string_view option, std::string_view value, CommandLine& line) {
  const std::optional<std::uint32_t> speed = parse_speed(value);
  if (!speed) {
    return needs(option,
                 joined({"'max', a number of lines per second from 1 to ", std::to_string(MAX_SPEED),
                         " or a multiple of the default such as 4x"}),
                 value);
  }
  // Stores 0 for "max", which differs from leaving the optional unset: unset means the display's
  // own default.
  line.lines_per_second = *speed;
  return {};
}

// --hold and --no-hold, each the other's opposite.
std::string take_hold(bool& flag, bool other) {
  // `other` is the opposite option's flag as read so far. Both options call this with the two
  // flags swapped, so the conflict is found whichever comes first.
  if (other) return "options --hold and --no-hold exclude each other";
  flag = true;
  return {};
}

std::string take_scale(std::string_view option, std::string_view value, CommandLine& line) {
  // 0 is refused like any other number out of range, since a scale of 0 in CommandLine means that
  // the picture is fitted.
  const std::optional<std::uint32_t> scale = whole_number(value, MAX_SCALE);
  if (!scale) return needs(option, joined({"a whole number from 1 to ", std::to_string(MAX_SCALE)}), value);
  line.scale = static_cast<int>(*scale);
  return {};
}

std::string take_symbols(std::string_view, std::string_view value, CommandLine& line) {
  const std::optional<SymbolSet> set = symbol_set_named(value);
  if (!set) {
    // The list of names is built just for the message; a known set goes straight to the assignment
    // below.
    std::vector<std::string> names;
    for (const SymbolSetName& entry : SYMBOL_SET_NAMES) names.emplace_back(entry.name);
    return joined({"unknown symbols ", quoted_name(value), " (", listing(names, " or "), ")"});
  }
  line.symbols = *set;
  return {};
}

std::vector<std::string_view> symbol_set_names() {
  std::vector<std::string_view> names;
  for (const SymbolSetName& entry : SYMBOL_SET_NAMES) names.push_back(entry.name);
  return names;
}

// --display's help: the displays the table lists, and the automatic
// choice's order (the later rows first).
std::string display_help() {
  // `listed` follows the table's order while `automatic` is built back to front. A display without
  // its own `listed_as` text is listed under its name.
  std::vector<std::string> listed;
  std::string automatic;
  for (const Display& display : built_in_displays()) {
    listed.emplace_back(display.listed_as.empty() ? display.name : display.listed_as);
    if (display.automatic_when.empty()) continue;
    // Each row goes in front of the earlier ones, so the last row comes first: "the window when a
    // graphical display is available, else the terminal, else headless". The first row put in gets
    // no "else" after it.
    automatic.insert(0, std::string(display.automatic_when) + (automatic.empty() ? "" : ", else "));
  }
  return joined({"where the screen is shown: ", listing(listed, " or "), "; by default ", automatic});
}

}  // namespace

std::optional<std::uint32_t> parse_speed(std::string_view text) {
  // "max" also ends in "x", so it has to be compared before the test for a multiple, which would
  // refuse it for its letters.
  if (text == "max") return 0;
  if (text.ends_with('x')) return speed_multiple(text);
  return whole_number(text, MAX_SPEED);
}

const std::vector<CommandLineOption>& command_line_options() {
  // Built on the first call and never changed afterwards, so pointers to its rows and views of
  // their names stay valid for the rest of the run. A row gives name, placeholder, help and take
  // function, then optionally the option it needs and the values it completes to. The take
  // functions capture nothing, as they are stored as plain function pointers.
  static const std::vector<CommandLineOption> options{
      {"--display", "NAME", display_help(), take_display, {}, display_names()},
      {"--snapshot", "FILE",
       "when the run ends after the picture was shown, write the picture as a 16-colour palette PNG",
       [](std::string_view option, std::string_view value, CommandLine& line) {
         return take_path(option, value, line.snapshot_path);
       }},
      {"--trace", "FILE", "write the star table after the dialogue and after every step as CSV (pass,t,star,x,y,vx,vy,m)",
       [](std::string_view option, std::string_view value, CommandLine& line) {
         return take_path(option, value, line.trace_path);
       }},
      {"--trace-every", "N", "with --trace: only every Nth step (the state after the dialogue always)",
       [](std::string_view option, std::string_view value, CommandLine& line) {
         return take_number(option, parse_positive_number(value), "a whole number of passes (1 or more)", value,
                            line.trace_every);
       },
       "--trace"},
      {"--trace-limit", "SIZE",
       "with --trace: end the trace (not the run) before it grows beyond SIZE, e.g. 500K, 10M or 2G (default 4G); "
       "it also ends when its file system runs low",
       [](std::string_view option, std::string_view value, CommandLine& line) {
         return take_byte_size(option, value, line.trace_limit);
       },
       "--trace"},
      {"--record", "FILE",
       "write the picture as an animated GIF: a frame for every tenth of a second at the pace (without a "
       "display: at the default pace), the last the final screen, held for three seconds",
       [](std::string_view option, std::string_view value, CommandLine& line) {
         return take_path(option, value, line.record_path);
       }},
      {"--record-limit", "SIZE", "with --record: stop recording (not the run) before the file grows beyond SIZE (default 64M)",
       [](std::string_view option, std::string_view value, CommandLine& line) {
         return take_byte_size(option, value, line.record_limit);
       },
       "--record"},
      {"--speed", "N|Kx|max",
       joined({"run at most N program lines a second, K times the default (4x, 0.5x), or as fast as possible; by "
               "default max without a display and ",
               std::to_string(RunPace::DISPLAY_DEFAULT),
               " (about a PC of the program's time with a maths coprocessor) on the terminal and in the window"}),
       take_speed},
      {"--hold", "",
       "at the end keep the last screen (the picture with \"DONE \", or a report) until a key is pressed, also "
       "on the terminal; nothing without a display",
       [](std::string_view, std::string_view, CommandLine& line) { return take_hold(line.hold, line.no_hold); }},
      {"--no-hold", "",
       "at the end give the display back at once; by default the window keeps the last screen until a key or its "
       "close button, and the terminal leaves it on its screen above the shell's prompt",
       [](std::string_view, std::string_view, CommandLine& line) { return take_hold(line.no_hold, line.hold); }},
      {"--scale", "N", "the window's picture at N times 640 x 480 (1 to 16); by default the largest that fits the desktop",
       take_scale},
      {"--symbols", "SET",
       "draw the picture on the terminal with SET: blocks (half blocks, 1 x 2 dots a cell), quadrants (2 x 2), "
       "sextants (2 x 3) or braille (2 x 4, one colour a cell), also where it has graphics; by default the finest "
       "the terminal is known to draw",
       take_symbols, {}, symbol_set_names()},
      {"--help", "", "show this text and end",
       [](std::string_view, std::string_view, CommandLine& line) {
         line.action = CommandLine::Action::help;
         return std::string();
       }},
      {"--version", "", "show the version and end",
       [](std::string_view, std::string_view, CommandLine& line) {
         // Help wins over version in either order: --help sets its action unconditionally, and
         // --version leaves it alone.
         if (line.action != CommandLine::Action::help) line.action = CommandLine::Action::version;
         return std::string();
       }},
  };
  return options;
}

namespace {

// Names must match in full; an abbreviation such as "--disp" finds nothing and gives null.
const CommandLineOption* option_named(std::string_view name) {
  for (const CommandLineOption& option : command_line_options()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace

CommandLineParse parse_command_line(std::span<const std::string_view> arguments) {
  CommandLineParse parse;
  CommandLine& line = parse.command_line;
  // The names of the options accepted so far, for the repeat check and for the `needs` check after
  // the loop.
  std::vector<std::string_view> given;
  for (std::size_t i = 0; i < arguments.size() && parse.ok(); ++i) {
    std::string_view name = arguments[i];
    std::optional<std::string_view> value;
    // Splits at the first "=", so "--trace=a=b.csv" has the value "a=b.csv". An argument without
    // the leading "--" is not split, which keeps a replies file named "a=b" whole.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // The one argument that is no option: the file of replies.
    if (!name.starts_with("-") && !name.empty() && !line.replies_path) {
      // Taken once. A second such argument, or an empty one, falls through to the lookup below,
      // matches no option and is reported as unexpected.
      line.replies_path = std::string(arguments[i]);
      continue;
    }
    const CommandLineOption* option = option_named(name);
    if (option == nullptr) {
      parse.error = joined({name.starts_with("-") ? "unknown option " : "unexpected argument ", quoted_name(arguments[i])});
      break;
    }
    const bool takes_value = !option->placeholder.empty();
    if (takes_value && !value) {
      if (i + 1 >= arguments.size()) {
        parse.error = joined({"option ", name, " needs a value"});
        break;
      }
      // The next argument is taken whatever it looks like: in "--trace --hold" the file name is
      // "--hold". Advancing `i` keeps it from being read again as an option.
      value = arguments[++i];
    }
    // Tests whether a value was given, not whether it has text, so "--hold=" is refused as well.
    if (!takes_value && value) {
      parse.error = joined({"option ", name, " takes no value"});
      break;
    }
    // A value that cannot be taken is named before a repeat is.
    CommandLine taken = line;
    // Works on the copy, so `line` still holds the earlier state if the value or the repeat check
    // fails. An option without a value is handed an empty text.
    parse.error = option->take(option->name, value.value_or(""), taken);
    if (!parse.ok()) break;
    // With "--scale 2 --scale 99" the message is therefore about 99 being out of range; "--scale 2
    // --scale 3" is reported as given twice.
    if (std::find(given.begin(), given.end(), option->name) != given.end()) {
      parse.error = joined({"option ", name, " given twice"});
      break;
    }
    given.push_back(option->name);
    line = std::move(taken);
  }
  // Run after the loop so that order does not matter: --trace-limit may stand before --trace. Once
  // one error is set the remaining rows are skipped, so the first in table order is reported.
  for (const CommandLineOption& option : command_line_options()) {
    if (!parse.ok() || option.needs.empty()) continue;
    const bool is_given = std::find(given.begin(), given.end(), option.name) != given.end();
    if (is_given && std::find(given.begin(), given.end(), option.needs) == given.end()) {
      parse.error = joined({"option ", option.name, " needs ", option.needs});
    }
  }
  // A failed parse hands back the defaults, whose action is `run`, so a caller has to look at ok()
  // before acting on the command line.
  if (!parse.ok()) parse.command_line = CommandLine{};
  return parse;
}

namespace {

// The option's text beside it, from column 21, wrapped within 74 columns;
// a term too wide for its column stands on a line of its own.
constexpr std::size_t HELP_TEXT_COLUMN = 21;
constexpr std::size_t HELP_WIDTH = 74;

void append_option_help(std::string& text, const CommandLineOption& option) {
  std::string line = joined({"  ", option.name, option.placeholder.empty() ? "" : " ", option.placeholder});
  // At least two blanks must separate the term from its text. "  --display NAME" is 16 characters
  // and fits, while "  --trace-limit SIZE" is 20, and 22 exceeds 21.
  if (line.size() + 2 > HELP_TEXT_COLUMN) {
    text += line + "\n";
    line.clear();
  }
  // Pads the term to the text column, or makes a wholly blank indent when the term already went
  // out on its own line.
  line.resize(HELP_TEXT_COLUMN, ' ');
  bool line_empty = true;
  std::string_view words = option.help;
  while (!words.empty()) {
    // Without a further blank, find gives npos, and the minimum turns that into the end of the
    // text. The same clamp below keeps the last word from removing one character too many.
    const std::size_t end = std::min(words.find(' '), words.size());
    const std::string_view word = words.substr(0, end);
    words.remove_prefix(std::min(end + 1, words.size()));
    // The 1 is the blank that would join the word. A word too long for any line is put on a fresh
    // one unbroken; without the `line_empty` test it would first emit a blank line.
    if (!line_empty && line.size() + 1 + word.size() > HELP_WIDTH) {
      text += line + "\n";
      line.assign(HELP_TEXT_COLUMN, ' ');
      line_empty = true;
    }
    if (!line_empty) line += ' ';
    line += word;
    line_empty = false;
  }
  // The last line is still pending when the words run out, as the loop writes a line just when the
  // next word does not fit.
  text += line + "\n";
}

}  // namespace

std::string help_text(std::string_view program_name) {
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
          "Options:\n";
  for (const CommandLineOption& option : command_line_options()) append_option_help(text, option);
  text += "\n"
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
  // In the order the automatic choice tries them.
  const std::span<const Display> displays = built_in_displays();
  // Walks the table backwards, since the automatic choice prefers later rows. Displays left out of
  // this build are skipped, so their keys are not described.
  for (auto display = displays.rbegin(); display != displays.rend(); ++display) {
    if (!display->built_in()) continue;
    text += "\n";
    text += display->key_help;
    // The key texts may or may not end in a newline; this evens them out so that one blank line
    // separates the sections.
    if (!display->key_help.ends_with('\n')) text += "\n";
  }
  text += "\nExit status: 0 (also after an error report or the break), 1 when the run\n"
          "ended but the trace, the snapshot or the recording could not be written, 2\n"
          "for a command line that cannot be followed, 255 when the arithmetic cannot\n"
          "start.\n";
  return text;
}

std::string version_text() { return "vortanex 1.0.0\n"; }

}  // namespace vortanex
