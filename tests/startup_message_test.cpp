// The NO87 message goes where a PC's DOS writes it: onto the console's
// screen, where each of its bytes is a glyph, or as it is to a redirected
// standard output; a terminal on standard output that no display draws on
// gets the glyphs as text. No byte of the value reaches a terminal as the
// start of an escape sequence.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "platform/headless_presenter.h"
#include "runtime/startup.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

// A title and a clipboard sequence, as a hostile environment may hold.
const std::string HOSTILE = "\x1b]2;PWNED\a\x1b]52;c;SU5KRUNURUQ=\a";

struct MessageCase {
  const char* what;
  bool output_is_console;
  bool display_shows_screen;
  std::string stdout_bytes;
  bool on_the_screen;
};

class StartupMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(StartupMessage, GoesWhereTheConsoleOutputGoes) {
  const MessageCase& c = GetParam();
  testing::TestProcess test(c.output_is_console);
  if (!c.display_shows_screen) test->machine.presenter = make_headless_presenter(-1);
  test->machine.environment.entries = {"NO87=  " + HOSTILE};
  // The program itself only looks at the screen start-up left.
  ScreenMemory first_line_screen;
  test->program_record.entry_point = [&] { first_line_screen = test->machine.screen; };
  EXPECT_EQ(runtime_startup(*test), 0);
  EXPECT_EQ(test.stdout_bytes, c.stdout_bytes);
  // The BIOS teletype draws every byte but the bell (and the line ends)
  // as its glyph.
  std::string drawn;
  for (int column = 0; column < static_cast<int>(HOSTILE.size()) - 2; ++column) {
    drawn += static_cast<char>(first_line_screen.cell(0, column).character);
  }
  const std::string without_bells = "\x1b]2;PWNED\x1b]52;c;SU5KRUNURUQ=";
  if (c.on_the_screen) {
    EXPECT_EQ(drawn, without_bells);
  } else {
    EXPECT_EQ(drawn, std::string(drawn.size(), ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, StartupMessage,
    ::testing::Values(
        MessageCase{"RedirectedOutputGetsTheBytesAsTheyAre", false, true, HOSTILE + "\r\n", false},
        MessageCase{"TheConsoleOfADisplayDrawsThemAsGlyphs", true, true, "", true},
        MessageCase{"ATerminalNoDisplayDrawsOnGetsTheGlyphsAsText", true, false,
                    "\xe2\x86\x90]2;PWNED\a\xe2\x86\x90]52;c;SU5KRUNURUQ=\a\r\n", true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(GlyphsForTerminal, EveryControlButTheLineEndsBellBackspaceAndTabBecomesItsGlyph) {
  EXPECT_EQ(glyphs_for_terminal("a\r\n\a\b\tb"), "a\r\n\a\b\tb");
  EXPECT_EQ(glyphs_for_terminal(std::string("\x00\x01\x1b\x7f", 4)), " \xe2\x98\xba\xe2\x86\x90\xe2\x8c\x82");
  EXPECT_EQ(glyphs_for_terminal("\x9b\xe9"), "\xc2\xa2\xce\x98") << "no C1 control either";
  for (int byte = 0; byte < 256; ++byte) {
    const std::string shown = glyphs_for_terminal(std::string(1, static_cast<char>(byte)));
    if (byte == '\r' || byte == '\n' || byte == '\a' || byte == '\b' || byte == '\t') continue;
    for (const char c : shown) {
      const auto out = static_cast<unsigned char>(c);
      EXPECT_TRUE(out >= 0x20 && out != 0x7f) << "byte " << byte;
    }
  }
}

}  // namespace
}  // namespace vortanex
