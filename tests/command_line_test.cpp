// Reading the command line, checking the files it names, and picking the
// presenter.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/byte_size.h"
#include "app/command_line.h"
#include "app/display_table.h"
#include "platform/headless_presenter.h"
#include "app/presenter_choice.h"
#include "support/files.h"

namespace vortanex {
namespace {

struct ParseCase {
  const char* name;
  // The views refer to string literals, which live as long as the program, so the rows may be
  // copied freely. A view of a temporary string would dangle here.
  std::vector<std::string_view> arguments;
  bool ok;
  // Compared only when ok is true; in refused rows this and the fields below are fillers.
  CommandLine::Action action;
  std::string display;
  std::optional<std::string> snapshot, trace;
};

using A = CommandLine::Action;
namespace D {
// What the parser leaves when --display is not given, and what the choice tests pass on to let
// choose_presenter decide.
constexpr const char* automatic = "";
constexpr const char* headless = "headless";
constexpr const char* terminal = "terminal";
constexpr const char* window = "window";
}  // namespace D

// Rows for options without a field in ParseCase, such as --record, --speed, --hold and --symbols,
// show here only that they are accepted or refused; later tests check the values kept. An option
// that needs a value takes the next argument whatever it looks like, so --trace --odd.csv names a
// file.
const ParseCase PARSE_CASES[] = {
    {"nothing", {}, true, A::run, D::automatic, {}, {}},
    {"display_headless", {"--display", "headless"}, true, A::run, D::headless, {}, {}},
    {"display_joined", {"--display=terminal"}, true, A::run, D::terminal, {}, {}},
    {"display_window", {"--display", "window"}, true, A::run, D::window, {}, {}},
    {"outputs", {"--snapshot", "a.png", "--trace=b.csv"}, true, A::run, D::automatic, "a.png", "b.csv"},
    {"help_wins_over_version", {"--version", "--help"}, true, A::help, D::automatic, {}, {}},
    {"version", {"--version"}, true, A::version, D::automatic, {}, {}},
    {"path_may_start_with_dashes", {"--trace", "--odd.csv"}, true, A::run, D::automatic, {}, "--odd.csv"},
    {"unknown_display", {"--display", "vga"}, false, A::run, D::automatic, {}, {}},
    {"display_without_value", {"--display"}, false, A::run, D::automatic, {}, {}},
    {"display_twice", {"--display", "headless", "--display", "window"}, false, A::run, D::automatic, {}, {}},
    {"snapshot_twice", {"--snapshot", "a.png", "--snapshot=b.png"}, false, A::run, D::automatic, {}, {}},
    {"empty_file_name", {"--trace="}, false, A::run, D::automatic, {}, {}},
    {"unknown_option", {"--fast"}, false, A::run, D::automatic, {}, {}},
    {"single_dash", {"-h"}, false, A::run, D::automatic, {}, {}},
    {"reply_file", {"stars.txt"}, true, A::run, D::automatic, {}, {}},
    {"two_reply_files", {"stars.txt", "more.txt"}, false, A::run, D::automatic, {}, {}},
    {"no_hold", {"--no-hold"}, true, A::run, D::automatic, {}, {}},
    {"no_hold_twice", {"--no-hold", "--no-hold"}, false, A::run, D::automatic, {}, {}},
    {"hold_and_no_hold", {"--hold", "--no-hold"}, false, A::run, D::automatic, {}, {}},
    {"record", {"--record", "r.gif", "--record-limit", "1M"}, true, A::run, D::automatic, {}, {}},
    {"record_limit_without_record", {"--record-limit", "1M"}, false, A::run, D::automatic, {}, {}},
    {"record_twice", {"--record", "a.gif", "--record=b.gif"}, false, A::run, D::automatic, {}, {}},
    {"speed_multiple", {"--speed", "4x"}, true, A::run, D::automatic, {}, {}},
    {"speed_multiple_bad", {"--speed", "x"}, false, A::run, D::automatic, {}, {}},
    {"value_on_a_flag", {"--help=yes"}, false, A::run, D::automatic, {}, {}},
    {"hold", {"--hold"}, true, A::run, D::automatic, {}, {}},
    {"hold_takes_no_value", {"--hold=yes"}, false, A::run, D::automatic, {}, {}},
    {"hold_twice", {"--hold", "--hold"}, false, A::run, D::automatic, {}, {}},
    {"help_twice", {"--help", "--help"}, false, A::run, D::automatic, {}, {}},
    {"unknown_option_with_a_value", {"--fast=1"}, false, A::run, D::automatic, {}, {}},
    {"speed_max", {"--speed", "max"}, true, A::run, D::automatic, {}, {}},
    {"speed_number", {"--speed=60000"}, true, A::run, D::automatic, {}, {}},
    {"speed_zero", {"--speed", "0"}, false, A::run, D::automatic, {}, {}},
    {"speed_negative", {"--speed", "-5"}, false, A::run, D::automatic, {}, {}},
    {"speed_too_large", {"--speed", "1000000001"}, false, A::run, D::automatic, {}, {}},
    {"speed_twice", {"--speed", "max", "--speed", "5"}, false, A::run, D::automatic, {}, {}},
    {"scale", {"--scale", "3"}, true, A::run, D::automatic, {}, {}},
    {"scale_zero", {"--scale=0"}, false, A::run, D::automatic, {}, {}},
    {"scale_fraction", {"--scale", "1.5"}, false, A::run, D::automatic, {}, {}},
    {"symbols", {"--symbols", "braille"}, true, A::run, D::automatic, {}, {}},
    {"symbols_unknown", {"--symbols=ascii"}, false, A::run, D::automatic, {}, {}},
    {"symbols_twice", {"--symbols", "blocks", "--symbols=sextants"}, false, A::run, D::automatic, {}, {}},
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsWhatWasAskedOrRefuses) {
  const ParseCase& c = GetParam();
  const CommandLineParse parse = parse_command_line(c.arguments);
  // Stops on a mismatch in either direction, so the fields below are compared only after a parse
  // that succeeded as expected.
  ASSERT_EQ(parse.ok(), c.ok) << parse.error;
  if (!c.ok) {
    EXPECT_EQ(parse.error.find('\n'), std::string::npos) << "one line";
    return;
  }
  EXPECT_EQ(parse.command_line.action, c.action);
  EXPECT_EQ(parse.command_line.display, c.display);
  // Both sides are optionals, so a row without a path also fails if the parser sets one that
  // nobody asked for.
  EXPECT_EQ(parse.command_line.snapshot_path, c.snapshot);
  EXPECT_EQ(parse.command_line.trace_path, c.trace);
}

INSTANTIATE_TEST_SUITE_P(Arguments, Parse, ::testing::ValuesIn(PARSE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct TraceOptionCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::optional<std::uint64_t> every, limit;  // none: refused
};

// limit_joined puts --trace-limit before --trace, so the need for --trace can be judged only once
// all arguments are read. Its 10M is 10u << 20, or 10,485,760 bytes.
const TraceOptionCase TRACE_OPTION_CASES[] = {
    {"defaults", {"--trace", "t.csv"}, 1, DEFAULT_TRACE_LIMIT},
    {"every", {"--trace", "t.csv", "--trace-every", "100"}, 100, DEFAULT_TRACE_LIMIT},
    {"limit_joined", {"--trace-limit=10M", "--trace=t.csv"}, 1, 10u << 20},
    {"every_zero", {"--trace", "t.csv", "--trace-every", "0"}, {}, {}},
    {"every_not_a_number", {"--trace", "t.csv", "--trace-every", "10x"}, {}, {}},
    {"every_twice", {"--trace", "t.csv", "--trace-every", "2", "--trace-every=3"}, {}, {}},
    {"limit_unknown_unit", {"--trace", "t.csv", "--trace-limit", "10X"}, {}, {}},
    {"limit_twice", {"--trace", "t.csv", "--trace-limit", "1G", "--trace-limit", "2G"}, {}, {}},
    {"every_without_trace", {"--trace-every", "10"}, {}, {}},
    {"limit_without_trace", {"--trace-limit", "10M"}, {}, {}},
    {"limit_without_value", {"--trace", "t.csv", "--trace-limit"}, {}, {}},
};

class TraceOptions : public ::testing::TestWithParam<TraceOptionCase> {};

TEST_P(TraceOptions, ReadsTheSamplingAndTheLimit) {
  const TraceOptionCase& c = GetParam();
  const CommandLineParse parse = parse_command_line(c.arguments);
  // The presence of every doubles as the expected outcome, so a row must fill every and limit
  // together or leave both out. Because a mismatch ends the test here, the dereferences below
  // never meet an empty optional.
  ASSERT_EQ(parse.ok(), c.every.has_value()) << parse.error;
  if (!parse.ok()) return;
  EXPECT_EQ(parse.command_line.trace_every, *c.every);
  EXPECT_EQ(parse.command_line.trace_limit, *c.limit);
}

INSTANTIATE_TEST_SUITE_P(Arguments, TraceOptions, ::testing::ValuesIn(TRACE_OPTION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ByteSize, DigitsWithAPowerOf1024) {
  // The limits are those of 64 bits: 18446744073709551615 is 2^64 - 1 and fits, one more does not.
  // 16777216T has digits that fit, but 2^24 times 2^40 is 2^64, so the multiplication has to be
  // checked for overflow as well. Zero is refused, and the unit may be a small letter.
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"1", 1},
      {"1500", 1500},
      {"10K", 10240},
      {"10k", 10240},
      {"2G", std::uint64_t{2} << 30},
      {"3T", std::uint64_t{3} << 40},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"16777216T", std::nullopt},
      {"0", std::nullopt},
      {"", std::nullopt},
      {"M", std::nullopt},
      {"1.5M", std::nullopt},
      {"-1", std::nullopt},
      {"10MB", std::nullopt},
  };
  for (const auto& [text, size] : cases) EXPECT_EQ(parse_byte_size(text), size) << text;
}

// T is the largest unit: 5 << 50 is written as 5120T. 1025 is not a multiple of 1024 and stays a
// plain number, so no size is rounded.
TEST(ByteSize, WrittenInTheLargestUnitThatDividesIt) {
  EXPECT_EQ(byte_size_text(DEFAULT_TRACE_LIMIT), "4G");
  EXPECT_EQ(byte_size_text(10240), "10K");
  EXPECT_EQ(byte_size_text(1025), "1025");
  EXPECT_EQ(byte_size_text(std::uint64_t{5} << 50), "5120T");
  // What is written must read back as the same size: 1536 is one and a half K and so goes out as
  // plain digits, while 7 << 30 goes out as 7G.
  for (const std::uint64_t size : {std::uint64_t{1}, std::uint64_t{1536}, std::uint64_t{7} << 30}) {
    EXPECT_EQ(parse_byte_size(byte_size_text(size)), size);
  }
}

TEST(Parse, SpeedHoldAndScaleAreKept) {
  struct Case {
    std::vector<std::string_view> arguments;
    // None means that --speed was not given, and 0 stands for max. The two stay distinct because a
    // typed 0 is refused.
    std::optional<std::uint32_t> lines_per_second;
    bool hold;
    // 0 means that --scale was not given; it cannot be mistaken for a request, as the smallest
    // scale accepted is 1.
    int scale;
  };
  const Case cases[] = {
      {{}, std::nullopt, false, 0},
      {{"--speed", "max"}, 0u, false, 0},
      {{"--speed=1", "--hold"}, 1u, true, 0},
      {{"--speed", "1000000000", "--scale", "16"}, 1'000'000'000u, false, 16},
  };
  for (const Case& c : cases) {
    const CommandLineParse parse = parse_command_line(c.arguments);
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.command_line.lines_per_second, c.lines_per_second);
    EXPECT_EQ(parse.command_line.hold, c.hold);
    EXPECT_EQ(parse.command_line.scale, c.scale);
  }
}

// --speed as a multiple of the default pace (60,000 lines a second).
TEST(Parse, SpeedAsAMultipleOfTheDefault) {
  // The product must stay within 1,000,000,000 lines a second: 16666 times 60,000 is 999,960,000
  // and passes, 16667 times 60,000 is 1,000,020,000 and is refused. A fraction needs digits on
  // both sides of its point, and the x must be small. None means refused here, while 0 is the
  // answer for max.
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"4x", 240'000u},   {"1x", 60'000u},  {"0.5x", 30'000u}, {"2.25x", 135'000u}, {"8x", 480'000u},
      {"16666x", 999'960'000u}, {"16667x", std::nullopt}, {"0x", std::nullopt}, {"x", std::nullopt},
      {".5x", std::nullopt}, {"5.x", std::nullopt}, {"4X", std::nullopt}, {"1.2.3x", std::nullopt},
      {"-2x", std::nullopt}, {"max", 0u}, {"1000", 1000u},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(parse_speed(text), lines) << text;
}

TEST(Parse, TheRunsOwnSettings) {
  const std::vector<std::string_view> arguments{"examples/sun_earth.txt", "--no-hold", "--record", "r.gif"};
  const CommandLine line = parse_command_line(arguments).command_line;
  // An argument that does not start with dashes is taken as the file of replies.
  EXPECT_EQ(line.replies_path, "examples/sun_earth.txt");
  EXPECT_TRUE(line.no_hold);
  EXPECT_FALSE(line.hold);
  EXPECT_EQ(line.record_path, "r.gif");
  // Without --record-limit the default applies; the line after next sets 2K, which is 2 times
  // 1024, or 2048 bytes.
  EXPECT_EQ(line.record_limit, DEFAULT_RECORD_LIMIT);
  EXPECT_EQ(parse_command_line(std::vector<std::string_view>{"--record=r.gif", "--record-limit=2K"}).command_line.record_limit, 2048u);
}

TEST(Parse, EverySymbolSetByItsName) {
  // Walks the program's own table of names, so a set added there is tested without a change here.
  for (const SymbolSetName& entry : SYMBOL_SET_NAMES) {
    const std::vector<std::string_view> arguments{"--symbols", entry.name};
    const CommandLineParse parse = parse_command_line(arguments);
    ASSERT_TRUE(parse.ok()) << parse.error;
    EXPECT_EQ(parse.command_line.symbols, entry.set) << entry.name;
  }
  // Without --symbols the choice stays open instead of being filled with one of the sets.
  EXPECT_EQ(parse_command_line({}).command_line.symbols, std::nullopt);
}

TEST(Parse, TheErrorNamesTheOffendingArgument) {
  const std::vector<std::string_view> arguments{"--display", "vga"};
  EXPECT_NE(parse_command_line(arguments).error.find("vga"), std::string::npos);
}

TEST(HelpText, ListsTheOptionsTheSpecialKeysAndEachPresentersKeys) {
  const std::string help = help_text("vortanex");
  for (const char* word : {"--display", "--snapshot", "--trace", "--trace-every", "--trace-limit", "--help",
                           "--version", "Ctrl+Break", "Ctrl+Num Lock", "Ctrl+PrtSc"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  for (const Display& display : built_in_displays()) {
    // A display that is not compiled in need not have its keys in the help, so what this loop
    // demands varies with the build.
    if (!display.built_in()) continue;
    // The key help is searched for as one piece, so it has to appear exactly as the table holds
    // it, without being wrapped anew.
    EXPECT_NE(help.find(display.key_help), std::string::npos) << display.name;
  }
}

// Every option of the table is listed with its placeholder, and its help
// text (wrapped) follows it.
TEST(HelpText, EveryOptionOfTheTableWithItsPlaceholder) {
  const std::string help = help_text("vortanex");
  for (const CommandLineOption& option : command_line_options()) {
    // The line break and two spaces tie the match to the start of an entry, so an option merely
    // mentioned in another one's text does not count.
    std::string term = "\n  ";
    term += option.name;
    if (!option.placeholder.empty()) term.append(" ").append(option.placeholder);
    // The character after the term must be a space, when the help text follows on the same line,
    // or a line break, when it starts on the next. This also keeps a name from matching a longer
    // one that begins with it, as --trace does --trace-every.
    const std::size_t at = help.find(term + " ") != std::string::npos ? help.find(term + " ") : help.find(term + "\n");
    ASSERT_NE(at, std::string::npos) << option.name;
    const std::string first_word = option.help.substr(0, option.help.find(' '));
    // The first word of the option's help, searched from the entry's start, must be the first
    // thing after the term that is neither space nor line break. Only one word is compared because
    // wrapping may break the text after it. Help text of a single word works too: find gives npos
    // and substr takes it whole.
    EXPECT_EQ(help.find(first_word, at), help.find_first_not_of(" \n", at + term.size()))
        << option.name;
  }
}

// A value each option takes, and what it needs beside it.
std::vector<std::string_view> given_once(const CommandLineOption& option) {
  std::vector<std::string_view> arguments{option.name};
  // An option with a fixed list of values is served from that list first, whatever its placeholder
  // says.
  if (!option.values.empty()) {
    arguments.push_back(option.values.front());
  } else if (option.placeholder == "FILE") {
    arguments.push_back("out.file");
  } else if (option.placeholder == "SIZE") {
    arguments.push_back("10M");
  } else if (!option.placeholder.empty()) {
    // 2 has to be valid for each option that ends up here; it lies within the ranges of --scale, 1
    // to 16, and of --speed. An option with a narrower range would need a branch of its own.
    arguments.push_back("2");
  }
  return arguments;
}

TEST(Parse, EveryOptionGivenTwiceIsRefusedTheSameWay) {
  for (const CommandLineOption& option : command_line_options()) {
    std::vector<std::string_view> arguments = given_once(option);
    // An option such as --trace-every is refused without its partner, so the partner is added with
    // a file name as its value.
    if (!option.needs.empty()) arguments.insert(arguments.end(), {option.needs, "t.csv"});
    // Given once, the arguments must pass; only then can the error below be put down to the
    // repetition.
    ASSERT_TRUE(parse_command_line(arguments).ok()) << option.name << ": " << parse_command_line(arguments).error;
    const std::vector<std::string_view> again = given_once(option);
    // Only the option under test is repeated, not the one it needs, so the message has to name
    // this option.
    arguments.insert(arguments.end(), again.begin(), again.end());
    EXPECT_EQ(parse_command_line(arguments).error, "option " + std::string(option.name) + " given twice");
  }
}

TEST(Parse, TheMessagesOfARefusal) {
  // The texts are compared whole, so a change of wording in the parser has to be made here too.
  // The row with headless and then vga shows the order of checks: the bad value is reported, not
  // the second --display. In quoted words, printable runs stand in plain quotes and a control byte
  // in $'...', so the escape byte 0x1b appears as its octal \033. A word with an apostrophe, such
  // as it's, gets double quotes instead.
  const struct {
    std::vector<std::string_view> arguments;
    const char* error;
  } cases[] = {
      {{"--display", "vga"}, "unknown display 'vga' (headless, terminal or window)"},
      {{"--symbols=ascii"}, "unknown symbols 'ascii' (blocks, quadrants, sextants or braille)"},
      {{"--display"}, "option --display needs a value"},
      {{"--hold=yes"}, "option --hold takes no value"},
      {{"--trace="}, "option --trace needs a file name"},
      {{"--scale", "17"}, "option --scale needs a whole number from 1 to 16, not '17'"},
      {{"--speed", "0"},
       "option --speed needs 'max', a number of lines per second from 1 to 1000000000 or a multiple of the default "
       "such as 4x, not '0'"},
      {{"--hold", "--no-hold"}, "options --hold and --no-hold exclude each other"},
      {{"--record-limit", "1M"}, "option --record-limit needs --record"},
      {{"--trace-every", "10"}, "option --trace-every needs --trace"},
      {{"--trace-limit", "10M"}, "option --trace-limit needs --trace"},
      {{"--trace", "t.csv", "--trace-limit", "10X"}, "option --trace-limit needs a size such as 500K, 10M or 2G, not '10X'"},
      {{"--display", "headless", "--display", "vga"}, "unknown display 'vga' (headless, terminal or window)"},
      {{"--fast=1"}, "unknown option '--fast=1'"},
      {{"stars.txt", "more.txt"}, "unexpected argument 'more.txt'"},
      // The user's words are quoted as coreutils quotes them: a sequence
      // in them reaches the terminal as text, not as a control.
      {{"--display", "\x1b]2;A\a"}, "unknown display ''$'\\033'']2;A'$'\\a' (headless, terminal or window)"},
      {{"--symbols", "it's"}, "unknown symbols \"it's\" (blocks, quadrants, sextants or braille)"},
      {{"--speed=\x1b[2J"}, "option --speed needs 'max', a number of lines per second from 1 to 1000000000 or a "
                            "multiple of the default such as 4x, not ''$'\\033''[2J'"},
      {{"--\x1b]52;c;SU5K\a"}, "unknown option '--'$'\\033'']52;c;SU5K'$'\\a'"},
      {{"stars.txt", "a\nb"}, "unexpected argument 'a'$'\\n''b'"},
  };
  // Each row has at least one argument, which the label of a failure depends on.
  for (const auto& c : cases) EXPECT_EQ(parse_command_line(c.arguments).error, c.error) << c.arguments[0];
}

// Stand-ins for the presenters that may be compiled in.
class NamedPresenter : public HeadlessPresenter {
 public:
  // Keeps the pointer and not a copy of the text, so the name must outlive the presenter; the
  // callers here pass literals.
  explicit NamedPresenter(const char* n) : name_(n) {}
  const char* name() const override { return name_; }

 private:
  const char* name_;
};

// A display row: none, not built in; else whether it is usable here.
Display stand_in(const char* name, std::optional<bool> usable, bool automatic = true) {
  // The third field alone tells a display that takes part in the automatic choice from one that
  // has to be named.
  Display display{name, "", automatic ? "when usable" : "", nullptr, nullptr, ""};
  // Leaves make and problem unset, which is how a display that is not compiled in looks to
  // choose_presenter.
  if (!usable) return display;
  // Both functions capture by value because they are called after stand_in has returned.
  display.make = [name](const DisplaySettings&) { return std::make_unique<NamedPresenter>(name); };
  // An empty reason means that the display can be used; any text makes it unavailable. usable is
  // known to hold a value here, as the case without one has already returned.
  display.problem = [usable] { return *usable ? std::string() : std::string("not here"); };
  return display;
}

// The list runs headless, terminal, window, although the parameters come as window, terminal.
// Tests below reach the window as displays[2], so the order has to stay.
std::vector<Display> stand_ins(std::optional<bool> window, std::optional<bool> terminal) {
  return {stand_in("headless", true), stand_in("terminal", terminal), stand_in("window", window)};
}

struct ChoiceCase {
  const char* name;
  const char* choice;
  std::optional<bool> window, terminal;  // none: not compiled in; else available
  const char* picked;                    // nullptr: refused
};

// The automatic choice goes from window to terminal to headless and takes the first that is
// usable. A named display is not replaced by another: window_named_but_unavailable is refused
// although the terminal could be used.
const ChoiceCase CHOICE_CASES[] = {
    {"automatic_prefers_the_window", D::automatic, true, true, "window"},
    {"automatic_then_the_terminal", D::automatic, false, true, "terminal"},
    {"automatic_then_headless", D::automatic, false, false, "headless"},
    {"automatic_with_nothing_compiled_in", D::automatic, std::nullopt, std::nullopt, "headless"},
    {"headless_when_named", D::headless, true, true, "headless"},
    {"terminal_when_named", D::terminal, true, true, "terminal"},
    {"window_named_but_unavailable", D::window, false, true, nullptr},
    {"window_named_but_not_built", D::window, std::nullopt, true, nullptr},
    {"terminal_named_but_unavailable", D::terminal, true, false, nullptr},
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, PicksOrExplains) {
  const ChoiceCase& c = GetParam();
  const PresenterChoice choice = choose_presenter(c.choice, stand_ins(c.window, c.terminal), {});
  if (c.picked == nullptr) {
    EXPECT_EQ(choice.presenter, nullptr);
    // A refusal has to come with a reason as well as without a presenter.
    EXPECT_FALSE(choice.error.empty());
  } else {
    // Stops the test before the next line would call name() through a null pointer, and shows the
    // error that came instead.
    ASSERT_NE(choice.presenter, nullptr) << choice.error;
    EXPECT_STREQ(choice.presenter->name(), c.picked);
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, Choice, ::testing::ValuesIn(CHOICE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// A display that can say why it cannot be used: its reason is the error.
TEST(Choice, TheDisplaysOwnReasonIsTheError) {
  std::vector<Display> displays = stand_ins(true, true);
  // Index 2 is the window in the list from stand_ins. Its make function stays in place, so only
  // the reason given here keeps it from being used.
  displays[2].problem = [] { return std::string("cannot open the X display :987"); };
  const PresenterChoice named = choose_presenter("window", displays, {});
  EXPECT_EQ(named.presenter, nullptr);
  EXPECT_EQ(named.error, "the window display cannot be used here: cannot open the X display :987");
  // The same list with no name given: the window's reason is no error now, and the choice moves on
  // to the terminal.
  const PresenterChoice automatic = choose_presenter("", displays, {});
  ASSERT_NE(automatic.presenter, nullptr);
  EXPECT_STREQ(automatic.presenter->name(), "terminal") << "a reason counts as unavailable";
  // Clearing the reason makes the window the automatic choice again, so the reason is asked for at
  // each choice and not remembered from the one before.
  displays[2].problem = [] { return std::string(); };
  EXPECT_STREQ(choose_presenter("", displays, {}).presenter->name(), "window");
  EXPECT_EQ(choose_presenter("window", stand_ins(std::nullopt, true), {}).error,
            "the window display is not built into this program");
}

// A display the automatic choice never takes (one that needs asking for).
TEST(Choice, OnlyWhenNamedIsNeverTakenAutomatically) {
  // With window and terminal unusable, the only rival to headless is the browser added next, which
  // is usable; if it were open to the automatic choice, this is where it could be taken.
  std::vector<Display> displays = stand_ins(false, false);
  displays.push_back(stand_in("browser", true, /*automatic=*/false));
  EXPECT_STREQ(choose_presenter("", displays, {}).presenter->name(), "headless");
  EXPECT_STREQ(choose_presenter("browser", displays, {}).presenter->name(), "browser");
}

// The program's own table: the names are those --display takes, and the
// first display is always there.
TEST(DisplayTable, NamesOnceEachAndHeadlessFirst) {
  const std::span<const Display> displays = built_in_displays();
  ASSERT_FALSE(displays.empty());
  EXPECT_EQ(displays.front().name, "headless");
  EXPECT_TRUE(displays.front().built_in());
  // With no problem function there is nothing that could declare headless unusable, so the
  // automatic choice has a display to fall back on.
  EXPECT_FALSE(displays.front().problem);
  std::set<std::string_view> names;
  for (const Display& display : displays) {
    // insert reports false in second when the name is already in the set, which is how a duplicate
    // shows up.
    EXPECT_TRUE(names.insert(display.name).second) << display.name;
    EXPECT_FALSE(display.key_help.empty()) << display.name;
    const std::vector<std::string_view> arguments{"--display", display.name};
    // Ties the table to the parser: each name has to be accepted by --display, also that of a
    // display not compiled into this build. Whether it can be used is settled later, by
    // choose_presenter.
    EXPECT_EQ(parse_command_line(arguments).command_line.display, display.name);
  }
}

}  // namespace
}  // namespace vortanex
