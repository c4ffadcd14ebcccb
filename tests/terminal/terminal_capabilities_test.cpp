// The terminal's answers to the start-up queries, and what the presenter
// makes of them.
#include "platform/terminal/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace vortanex {
namespace {

// One row of the table: the bytes a terminal sends back and what parse_probe_answers is to make of
// them. Each row stands alone, since the parser gets the whole input in one call.
struct AnswerCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold letters and
  // digits only; googletest rejects other names.
  const char* name;
  std::string answers;
  PictureMethod method;
  bool kitty_keyboard;
  // True once a whole device attributes answer (ESC [ ? ... c) has come. Other answers may be
  // absent, as for the plain VT100, but an empty input or "ESC [ ? 62;4" without its final c is
  // still incomplete.
  bool complete;
  // Bytes that belong to no finished answer, in their order: "ab" before the attributes and CR
  // after them give "ab\r". Losing them would lose keys typed during start-up, or the first half
  // of an answer still arriving.
  std::string rest;
};

class ProbeAnswersCase : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ProbeAnswersCase, ReadsTheAnswers) {
  const AnswerCase& c = GetParam();
  const ProbeAnswers a = parse_probe_answers(c.answers);
  EXPECT_EQ(a.capabilities.picture_method(), c.method);
  EXPECT_EQ(a.capabilities.kitty_keyboard, c.kitty_keyboard);
  EXPECT_EQ(a.complete, c.complete);
  EXPECT_EQ(a.rest, c.rest);
}

// Sixel is attribute 4, counted from the second number on: "?63;1;2;4" has it, "?4;6" does not.
// For kitty graphics the reply must say OK; an error text leaves symbols. The keyboard answer
// "?0u" counts although its flags are 0, because answering at all shows support.
const AnswerCase ANSWER_CASES[] = {
    {"PlainVt100", "\x1b[?1;2c", PictureMethod::symbols, false, true, ""},
    {"XtermVt340WithSixel", "\x1b[?63;1;2;4;6;9;15;16;22;28c", PictureMethod::sixel, false, true, ""},
    {"FourAsFirstAttributeIsTheClassNotSixel", "\x1b[?4;6c", PictureMethod::symbols, false, true, ""},
    {"Kitty", "\x1b[?0u\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;c", PictureMethod::kitty, true, true, ""},
    {"GraphicsQueryRefused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c", PictureMethod::symbols, false, true, ""},
    {"NoAnswerYet", "", PictureMethod::symbols, false, false, ""},
    {"KeysTypedMeanwhileAreKept", "ab\x1b[?62;4c\r", PictureMethod::sixel, false, true, "ab\r"},
    {"KeySequenceIsKept", "\x1b[21~\x1b[?62c", PictureMethod::symbols, false, true, "\x1b[21~"},
    {"AnswerCutShort", "\x1b[?62;4", PictureMethod::symbols, false, false, "\x1b[?62;4"},
};

INSTANTIATE_TEST_SUITE_P(Terminals, ProbeAnswersCase, ::testing::ValuesIn(ANSWER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer gives the height before the width: 6;20;10 is a cell 20 high and 10 wide. Unequal
// numbers make a swap show.
TEST(ProbeAnswers, CellSize) {
  const ProbeAnswers a = parse_probe_answers("\x1b[6;20;10t\x1b[?1;2c");
  EXPECT_EQ(a.capabilities.cell_width, 10);
  EXPECT_EQ(a.capabilities.cell_height, 20);
}

struct EnvironmentCase {
  const char* name;
  // Filled by position, with null for a variable that is not set, so a value moved by one place
  // would silently test another variable.
  TerminalEnvironment environment;
  bool true_colour;
  bool kitty;
  SymbolSet symbols;
};

// The form tmux gives the variable: socket path, process id of the server and session number,
// separated by commas.
constexpr const char* TMUX_SOCKET = "/tmp/tmux-1000/default,4711,0";

TEST(EnvironmentHints, TrueColourKittyAndSymbols) {
  using S = SymbolSet;
  // A multiplexer outweighs the other hints: a kitty window number or a VTE version inherited from
  // the outer terminal still ends in plain blocks without kitty graphics. Blocks are also the
  // result for a terminal that gives no better hint.
  const EnvironmentCase cases[] = {
      {"TrueColour", {"xterm-256color", "truecolor", nullptr, nullptr, nullptr, nullptr}, true, false, S::blocks},
      {"TwentyFourBit", {"xterm-256color", "24bit", nullptr, nullptr, nullptr, nullptr}, true, false, S::blocks},
      {"NoColorTerm", {"xterm-256color", nullptr, nullptr, nullptr, nullptr, nullptr}, false, false, S::blocks},
      {"KittyTerm", {"xterm-kitty", nullptr, nullptr, nullptr, nullptr, nullptr}, false, true, S::sextants},
      {"KittyWindow", {"xterm-256color", nullptr, "3", nullptr, nullptr, nullptr}, false, true, S::sextants},
      {"KittyWindowInsideTmux", {"tmux-256color", nullptr, "3", nullptr, nullptr, nullptr}, false, false, S::blocks},
      {"KittyWindowInsideScreen", {"screen", nullptr, "3", nullptr, nullptr, nullptr}, false, false, S::blocks},
      // tmux with a TERM of the outer terminal's (set by the user): TMUX says where it runs.
      {"KittyTermInsideTmuxByItsSocket", {"xterm-kitty", nullptr, "3", TMUX_SOCKET, nullptr, nullptr}, false, false,
       S::blocks},
      {"Foot", {"foot", nullptr, nullptr, nullptr, nullptr, nullptr}, false, false, S::sextants},
      {"WezTerm", {"xterm-256color", nullptr, nullptr, nullptr, "WezTerm", nullptr}, false, false, S::sextants},
      {"Vte", {"xterm-256color", "truecolor", nullptr, nullptr, nullptr, "7600"}, true, false, S::quadrants},
      {"Alacritty", {"alacritty", nullptr, nullptr, nullptr, nullptr, nullptr}, false, false, S::quadrants},
      {"VteInsideTmux", {"tmux-256color", nullptr, nullptr, TMUX_SOCKET, "tmux", "7600"}, false, false, S::blocks},
      {"LinuxConsole", {"linux", nullptr, nullptr, nullptr, nullptr, nullptr}, false, false, S::blocks},
  };
  for (const EnvironmentCase& c : cases) {
    // New for each case, because the hints are added to an existing object and a flag from the
    // case before could remain set.
    TerminalCapabilities caps;
    add_environment_hints(caps, c.environment);
    EXPECT_EQ(caps.true_colour, c.true_colour) << c.name;
    EXPECT_EQ(caps.kitty_graphics, c.kitty) << c.name;
    EXPECT_EQ(caps.symbols, c.symbols) << c.name;
  }
}

// tmux takes the graphics query's text for the pane title: inside a
// multiplexer it is not sent; the device attributes still end the queries.
TEST(CapabilityQueries, NoGraphicsQueryInsideAMultiplexer) {
  // The plain terminal comes first as the counter-check: if the graphics query were missing here
  // too, its absence below would prove nothing.
  const std::string plain = capability_queries({"xterm-256color", nullptr, nullptr, nullptr, nullptr, nullptr});
  EXPECT_NE(plain.find("\x1b_G"), std::string::npos);
  // Three ways to recognise a multiplexer: a TERM starting with tmux, one starting with screen,
  // and an ordinary TERM with TMUX set.
  for (const TerminalEnvironment& inside : {TerminalEnvironment{"tmux-256color", nullptr, nullptr, nullptr, nullptr, nullptr},
                                            TerminalEnvironment{"screen.xterm-256color", nullptr, nullptr, nullptr, nullptr, nullptr},
                                            TerminalEnvironment{"xterm-256color", nullptr, nullptr, TMUX_SOCKET, nullptr, nullptr}}) {
    const std::string queries = capability_queries(inside);
    EXPECT_EQ(queries.find("\x1b_"), std::string::npos) << inside.term;
    // The device attributes request must be last. Terminals answer in order, so its reply tells
    // that no earlier query is still to be answered.
    EXPECT_TRUE(queries.ends_with("\x1b[c")) << inside.term;
  }
}

}  // namespace
}  // namespace vortanex
