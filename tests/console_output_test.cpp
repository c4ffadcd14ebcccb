// Console output that leaves the screen: the printer echo, a redirected
// standard output, the bell and direct console output.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "console/screen_modes.h"
#include "console/teletype.h"
#include "console/text_console.h"
#include "app/process.h"
#include "support/files.h"
#include "support/in_child.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::read_file;
using testing::TempFile;
using testing::TestProcess;

// The same output in every test: a wrapped text, a line end, a character.
void write_sample(Process& process) {
  // 78 characters leave two free columns on row 1, so abcd does not fit and starts on row 2; its
  // line end then puts z on row 3. Copies that leave the screen therefore carry two line ends.
  print_text(process, std::string(78, '.'), false);
  print_text(process, "abcd", true);
  write_char(process, 'z');
}

TEST(ConsoleOutput, PrinterEchoCopiesCharactersAndLineEnds) {
  TempFile printer("vortanex-printer");
  TestProcess t;
  t->machine.printer.set_path(printer.path());
  t->console.printer_echo = true;
  write_sample(*t);
  t->console.in_line_input = true;
  write_char(*t, 'R');  // a reply being typed is not copied
  t->console.in_line_input = false;
  t->console.printer_echo = false;
  write_char(*t, 'x');
  t->machine.printer.close();
  EXPECT_EQ(read_file(printer.path()), std::string(78, '.') + "\r\nabcd\r\nz");
  EXPECT_EQ(t.stdout_bytes, "");
}

TEST(ConsoleOutput, UnwritablePrinterIsDeviceIoError) {
  TestProcess t;
  t->machine.printer.set_path("/nonexistent-directory/printer");
  t->console.printer_echo = true;
  const auto error = under_local_handler([&] { write_char(*t, 'A'); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, error::DEVICE_IO_ERROR);
  EXPECT_EQ(t.row(1), "A") << "the screen has the character already";
}

// A text is written as if character by character, each copied to the
// printer after its cell: when a copy fails, the screen shows the text up to
// that character and no further. The printer here is a file under a size
// limit, which takes the bytes up to the limit and then fails.
TEST(ConsoleOutput, PrinterFailingDuringATextStopsTheTextAtThatCharacter) {
  struct Case {
    const char* what;
    long size_limit;
    std::string screen;
    std::string printed;
    bool fails;
  };
  // With a limit of 2, D and O are drawn and copied; N is drawn, its copy fails and E is not
  // reached. The screen shows DON, the file holds DO, and the cursor is in column 4. So after a
  // failure the screen is one character ahead of the printer.
  const Case cases[] = {
      {"the first copy fails", 0, "D", "", true},
      {"the third copy fails", 2, "DON", "DO", true},
      {"the last copy fails", 4, "DONE ", "DONE", true},
      {"every copy is taken", 5, "DONE ", "DONE ", false},
  };
  for (const Case& c : cases) {
    TempFile printer("vortanex-printer");
    // The size limit and the ignored signal hold for a whole process, so each case runs in a child
    // and leaves the test runner as it was. The exit code names the check that failed.
    const std::optional<int> outcome = testing::exit_code_in_child([&] {
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
      const rlimit limit{static_cast<rlim_t>(c.size_limit), static_cast<rlim_t>(c.size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
      TestProcess t;
      t->machine.printer.set_path(printer.path());
      t->console.printer_echo = true;
      const auto error = under_local_handler([&] { print_text(*t, "DONE ", false); });
      if (error.has_value() != c.fails) return 1;
      if (error && error->number != error::DEVICE_IO_ERROR) return 2;
      // row_text keeps trailing blanks, so the expected text is padded to five columns; this also
      // shows that nothing of the rest was drawn.
      if (t.row_text(1).substr(0, 5) != c.screen + std::string(5 - c.screen.size(), ' ')) return 3;
      if (t->console.column != 1 + static_cast<int>(c.screen.size())) return 4;
      return 0;
    });
    EXPECT_EQ(outcome, 0) << c.what << " (1, 2: the error; 3: the screen; 4: the cursor; 10: no limit)";
    // The file outlives the child, so the parent can compare what reached it.
    EXPECT_EQ(read_file(printer.path()), c.printed) << c.what;
  }
}

// A redirected standard output that takes some bytes and then fails: the
// screen shows the text up to the character whose copy failed, as if each
// character had been written and copied on its own, and the text goes out
// a row's piece at a time, not a character at a time.
class CountingSink : public ByteSink {
 public:
  CountingSink(std::string& target, std::size_t room, int& writes) : target_(target), room_(room), writes_(writes) {}
  bool write(std::span<const std::uint8_t> bytes) override { return write_counted(bytes) == bytes.size(); }
  std::size_t write_counted(std::span<const std::uint8_t> bytes) override {
    ++writes_;
    const std::size_t taken = std::min(bytes.size(), room_ - std::min(room_, target_.size()));
    target_.append(reinterpret_cast<const char*>(bytes.data()), taken);
    return taken;
  }

 private:
  std::string& target_;
  std::size_t room_;
  int& writes_;
};

TEST(ConsoleOutput, RedirectedOutputTakesARowAtATimeAndFailsAtTheCharacterItCannotTake) {
  struct Case {
    const char* what;
    std::size_t room;
    std::string screen;
    bool fails;
  };
  const std::string text = "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ";
  const Case cases[] = {
      {"nothing taken", 0, "T", true},
      {"the fourth character refused", 3, "TIME", true},
      {"the last character refused", text.size() - 1, text, true},
      {"everything taken", text.size(), text, false},
  };
  for (const Case& c : cases) {
    TestProcess t(/*output_is_console=*/false);
    std::string out;
    int writes = 0;
    t->machine.streams.output = std::make_unique<CountingSink>(out, c.room, writes);
    const auto error = under_local_handler([&] { write_text(*t, text); });
    EXPECT_EQ(error.has_value(), c.fails) << c.what;
    if (error) {
      EXPECT_EQ(error->number, error::DEVICE_IO_ERROR) << c.what;
    }
    EXPECT_EQ(t.row_text(1).substr(0, c.screen.size()), c.screen) << c.what;
    EXPECT_EQ(t->console.column, 1 + static_cast<int>(c.screen.size())) << c.what;
    EXPECT_EQ(out, text.substr(0, std::min(c.room, text.size()))) << c.what;
    EXPECT_EQ(writes, 1) << c.what << ": one row, one write";
  }
  // A text over three rows goes out in three writes.
  TestProcess t(/*output_is_console=*/false);
  std::string out;
  int writes = 0;
  t->machine.streams.output = std::make_unique<CountingSink>(out, 1000, writes);
  write_text(*t, std::string(170, 'x'));
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(out, std::string(170, 'x'));
  EXPECT_EQ(t.row_text(3).substr(0, 10), std::string(10, 'x'));
}

TEST(ConsoleOutput, PrinterThatCannotBeOpenedShowsOnlyTheFirstCharacterOfAText) {
  TestProcess t;
  t->machine.printer.set_path("/nonexistent-directory/printer");
  t->console.printer_echo = true;
  const auto error = under_local_handler([&] { print_text(*t, "DONE ", false); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, error::DEVICE_IO_ERROR);
  EXPECT_EQ(t.row(1), "D");
}

// The path is read at console_startup from the machine's own environment entries, in NAME=value
// form; without the variable it is /dev/lp0.
TEST(ConsoleOutput, PrinterSettingComesFromTheEnvironment) {
  TestProcess t;
  t->machine.environment.entries = {"HOME=/root", "VORTANEX_PRINTER=/tmp/some-printer"};
  console_startup(*t);
  EXPECT_EQ(t->machine.printer.path(), "/tmp/some-printer");
  TestProcess plain;
  console_startup(*plain);
  EXPECT_EQ(plain->machine.printer.path(), "/dev/lp0");
}

TEST(ConsoleOutput, RedirectedStandardOutputGetsBytesWithCrLf) {
  TempFile printer("vortanex-printer");
  TestProcess t(false);
  t->machine.printer.set_path(printer.path());
  t->console.printer_echo = true;  // the echo works only on the console
  write_sample(*t);
  t->console.in_line_input = true;
  write_char(*t, 'R');
  // With in_line_input set, neither the typed character nor the line end reaches standard output,
  // so the bytes stop at z while the screen shows zR.
  write_line_end(*t);
  t->console.in_line_input = false;
  EXPECT_EQ(t.stdout_bytes, std::string(78, '.') + "\r\nabcd\r\nz");
  EXPECT_EQ(t.row(1), std::string(78, '.'));
  EXPECT_EQ(t.row(2), "abcd");
  EXPECT_EQ(t.row(3), "zR") << "the screen keeps its own copy";
  t->machine.printer.close();
  EXPECT_EQ(read_file(printer.path()), "");
}

TEST(ConsoleOutput, KeyLabelsNeverLeaveTheScreen) {
  TestProcess t(false);
  t->console.key_labels_shown = true;
  show_key_labels(*t);
  EXPECT_EQ(t.stdout_bytes, "");
  // Key 1 has no text, so its number is followed by a blank.
  EXPECT_EQ(t.row(25).substr(0, 2), "1 ");
}

TEST(ConsoleOutput, BellOnTheConsoleSoundsAndLeavesTheScreen) {
  TestProcess t;
  print_text(*t, "DONE ", false);
  // A copy of the screen, taken so that the cells can be compared after the bell.
  const ScreenMemory before = t.screen();
  sound_bell(*t);
  EXPECT_EQ(t.presenter->bells, 1u);
  EXPECT_EQ(t.screen().cells, before.cells);
  EXPECT_EQ(t->console.column, 6);
  EXPECT_EQ(t.stdout_bytes, "");
}

TEST(ConsoleOutput, BellOnRedirectedOutputIsTheByte) {
  TestProcess t(false);
  sound_bell(*t);
  EXPECT_EQ(t.stdout_bytes, "\a");
  EXPECT_EQ(t.presenter->bells, 0u);
}

TEST(ConsoleOutput, DirectOutputIsATeletypeOnTheScreen) {
  TestProcess t;
  // Sets attribute 0x1E for ordinary output, so that the 0x07 found on row 2 later proves that
  // direct output does not apply it.
  set_color(*t, 14, 1);
  print_text(*t, "prompt? 1x", false);
  direct_console_output(*t, "\r\nOverflow in line 510\r\n");
  EXPECT_EQ(t.row(1), "prompt? 1x");
  EXPECT_EQ(t.row(2), "Overflow in line 510");
  EXPECT_EQ(t.screen().cell(1, 0).attribute, 0x07) << "cells keep their attribute";
  EXPECT_EQ(t->console.row, 3);
  EXPECT_EQ(t->console.column, 1);
  follow_direct_line_end(*t);
  EXPECT_EQ(t->console.row, 3) << "the teletype has moved the cursor already";
  EXPECT_EQ(t.stdout_bytes, "");
}

TEST(ConsoleOutput, DirectOutputScrollsTheWholeScreenAtTheBottom) {
  TestProcess t;
  locate_cursor(*t, 1, 1, std::nullopt);
  print_text(*t, "first", false);
  locate_cursor(*t, 25, 1, std::nullopt);
  print_text(*t, "last", false);
  // From row 25 the line feed scrolls all 25 rows, unlike a line end in the text window, which
  // keeps row 25 in place. The second text moves to row 24, the first leaves the screen, and seven
  // characters put the cursor in column 8.
  direct_console_output(*t, "\r\n*Break*");
  EXPECT_EQ(t.row(1), "");
  EXPECT_EQ(t.row(24), "last");
  EXPECT_EQ(t.row(25), "*Break*");
  EXPECT_EQ(t->console.row, 25);
  EXPECT_EQ(t->console.column, 8);
}

TEST(ConsoleOutput, DirectOutputOnRedirectedOutputLeavesTheScreen) {
  TestProcess t(false);
  locate_cursor(*t, 24, 5, std::nullopt);
  direct_console_output(*t, "\r\n*Break*");
  EXPECT_EQ(t.stdout_bytes, "\r\n*Break*");
  EXPECT_EQ(t.row(24), "");
  // The bytes went elsewhere and the console's cursor has not moved, so this call makes up for the
  // line end: row 3 goes to 4, while 24 and 25 both end on 24. The column returns to 1.
  follow_direct_line_end(*t);
  EXPECT_EQ(t->console.row, 24) << "no scrolling on the bottom row";
  EXPECT_EQ(t->console.column, 1);
  locate_cursor(*t, 25, 5, std::nullopt);
  follow_direct_line_end(*t);
  EXPECT_EQ(t->console.row, 24);
  locate_cursor(*t, 3, 5, std::nullopt);
  follow_direct_line_end(*t);
  EXPECT_EQ(t->console.row, 4);
}

}  // namespace
}  // namespace vortanex
