// The manual page is made from --help, so the two agree: every option, key
// and variable --help names is in the page, the page names no option that
// --help lacks, and the program takes every option --help lists.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "manual_page.h"
#include "support/files.h"
#include "support/binary_run.h"
#include "support/help_options.h"

namespace vortanex {
namespace {

using manual::manual_page;
using manual::read_help;
using testing::listed_options;
using testing::mentioned_options;
using testing::option_at;

// The status is the wait status from pclose, not the bare exit code: 0 means the shell exited with
// 0, while an exit code of 1 shows as 256 on Linux.
struct Command {
  int status = -1;
  std::string out;
};

// popen hands over standard output alone, so callers that want diagnostics in out put 2>&1 in the
// command. A command that fails does not throw; the caller has to look at status.
Command run_shell(const std::string& command) {
  Command result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char buffer[4096];
  // Reads to the end before pclose, since closing the pipe early could kill the child with
  // SIGPIPE. Appending n bytes keeps short reads and NUL bytes intact.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.out.append(buffer, n);
  result.status = pclose(pipe);
  return result;
}

// The page as man shows it, in plain ASCII, one paragraph per line (a line
// length no paragraph reaches, no hyphenation).
std::string rendered(const std::string& roff_path) {
  // The -P-cbou options reach grotty and turn off escape sequences and overstriking, which would
  // otherwise split words the tests search for. The path stands in single quotes, so it must not
  // contain one.
  const Command groff = run_shell("groff -man -Tascii -P-cbou -rLL=5000n -rHY=0 '" + roff_path + "' 2>&1");
  if (groff.status != 0) throw std::runtime_error("groff failed: " + groff.out);
  return groff.out;
}

std::string rendered_text(const std::string& roff) {
  const testing::TempDir directory("vortanex-manual");
  testing::write_file(directory.file("page.1"), roff);
  return rendered(directory.file("page.1"));
}

// A failed exit code is only an EXPECT, because gtest's fatal assertions need a function that
// returns void; the caller goes on with whatever was printed.
std::string help_of_the_program() {
  const testing::BinaryRun run = testing::run_binary({"--help"}, "");
  EXPECT_EQ(run.exit_code, 0);
  return run.stdout_bytes;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Only leading spaces go. A blank line needs its own answer, as substr(npos) would throw.
std::string trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first);
}

// Newlines stay, so on a whole page "a\n   b" becomes "a\n b" and a search still cannot match
// across lines.
std::string single_spaced(const std::string& text) {
  std::string out;
  for (const char c : trimmed(text)) {
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  }
  return out;
}

// The lines of one section of a rendered page (headings stand at column 0).
std::vector<std::string> section_of(const std::string& page, const std::string& heading) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : lines_of(page)) {
    // Blank lines count as part of the section; any unindented line ends it, the page's footer
    // included. The heading must match the whole line, and one that is absent gives an empty
    // result.
    if (!line.empty() && line[0] != ' ') {
      inside = line == heading;
      continue;
    }
    if (inside) section.push_back(line);
  }
  return section;
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& line : lines) {
    if (trimmed(line).starts_with(start)) return true;
  }
  return false;
}

// The page the build made, which is the one installed.
class BuiltManualPage : public ::testing::Test {
 protected:
  // Runs before each TEST_F, so every test gets its own fresh help text and rendering.
  void SetUp() override {
    help_ = help_of_the_program();
    page_ = rendered(VORTANEX_MANUAL_PAGE);
  }
  std::string help_, page_;
};

TEST_F(BuiltManualPage, HoldsEveryOptionOfHelpAndNoOther) {
  const std::set<std::string> options = listed_options(help_);
  // Without this, a help text with no recognised options would equal a page with none and the test
  // would pass.
  ASSERT_FALSE(options.empty());
  std::set<std::string> tagged;  // the tags of the section's items stand at column 7
  for (const std::string& line : section_of(page_, "OPTIONS")) {
    // Descriptions are indented deeper than tags, so an option that merely opens a description is
    // not taken for an item.
    if (line.find_first_not_of(' ') != 7) continue;
    if (std::string option = option_at(line, 7); !option.empty()) tagged.insert(option);
  }
  EXPECT_EQ(tagged, options) << "the OPTIONS of the page against --help";
  for (const std::string& option : mentioned_options(page_)) EXPECT_TRUE(options.contains(option)) << option;
  for (const std::string& option : mentioned_options(help_)) EXPECT_TRUE(options.contains(option)) << option;
}

// The first loop works on the raw help lines, so it also notices an item that read_help would
// drop. The second takes the entries read_help made and looks for their texts in the page.
TEST_F(BuiltManualPage, HoldsEveryItemOfEverySectionOfHelp) {
  const std::vector<std::string> page_lines = lines_of(page_);
  std::vector<std::string> page_text;
  for (const std::string& line : page_lines) page_text.push_back(single_spaced(line));
  const std::vector<std::string> help_lines = lines_of(help_);
  // Starts at 1 because a section title is recognised by the blank line before it.
  for (std::size_t i = 1; i < help_lines.size(); ++i) {
    const std::string& line = help_lines[i];
    if (line.starts_with("  ") && line[2] != ' ') {
      // An item's term: up to a wide gap, or the whole line above deeper ones.
      const std::size_t gap = line.find("  ", 2);
      const bool deeper_follows = i + 1 < help_lines.size() && help_lines[i + 1].starts_with("   ");
      // For "  --hold         stay" the gap is at 8, and substr(2, 6) gives "--hold". A line with
      // neither a gap nor a deeper line below is plain text, which this loop leaves to the check
      // of entry texts.
      if (gap != std::string::npos) {
        EXPECT_TRUE(has_line_starting(page_lines, line.substr(2, gap - 2))) << line;
      } else if (deeper_follows) {
        EXPECT_TRUE(has_line_starting(page_lines, line.substr(2))) << line;
      }
    } else if (help_lines[i - 1].empty() && !line.empty() && line.find(':') != std::string::npos) {
      // "Exit status: 0 always" gives "Exit status", which the page may show as "EXIT STATUS";
      // hence the comparison without case.
      std::string title = line.substr(0, line.find(':'));
      bool found = false;
      for (const std::string& text : page_text) found = found || strcasecmp(text.c_str(), title.c_str()) == 0;
      EXPECT_TRUE(found) << "section " << title;
    }
  }
  // And every item's words, as --help gives them.
  for (const manual::HelpSection& section : read_help(help_).sections) {
    for (const manual::HelpEntry& entry : section.entries) {
      // Works only because the huge line length keeps a paragraph on one line; a wrapped text
      // would have a newline in it and not be found.
      EXPECT_NE(single_spaced(page_).find(entry.text), std::string::npos) << section.title << ": " << entry.text;
    }
  }
}

TEST_F(BuiltManualPage, RendersWithoutWarningsAndNamesItselfForWhatis) {
  // With -z groff prints no page, so out holds nothing but diagnostics, and -ww turns on all
  // warnings.
  const Command lint = run_shell("groff -man -ww -z '" VORTANEX_MANUAL_PAGE "' 2>&1");
  EXPECT_EQ(lint.status, 0);
  EXPECT_EQ(lint.out, "");
  // lexgrog parses the NAME section the way mandb does for whatis, and prints the name and
  // description in double quotes.
  const Command whatis = run_shell("lexgrog '" VORTANEX_MANUAL_PAGE "' 2>&1");
  EXPECT_EQ(whatis.status, 0) << whatis.out;
  EXPECT_NE(whatis.out.find("\"vortanex - "), std::string::npos) << whatis.out;
}

TEST(HelpOptions, EveryOptionHelpListsIsOneTheProgramTakes) {
  const std::string help = help_of_the_program();
  int seen = 0;
  for (const std::string& line : lines_of(help)) {
    const std::string option = line.starts_with("  ") ? option_at(line, 2) : "";
    if (option.empty()) continue;
    ++seen;
    // "  --name VALUE   text": a value follows when an upper-case word does.
    const std::size_t after = 2 + option.size();
    // For "  --speed N" after is 9: a space there and the N at 10 mean a value. In "  --hold
    // stay" a second space follows instead. The cast matters because isupper is undefined for
    // negative char values.
    const bool takes_value = line.size() > after + 1 && line[after] == ' ' && std::isupper(static_cast<unsigned char>(line[after + 1]));
    // The views point into option, which has to outlive both vectors.
    const std::vector<std::string_view> alone{option};
    if (takes_value) {
      EXPECT_NE(parse_command_line(alone).error.find("needs a value"), std::string::npos) << option;
      const std::vector<std::string_view> with_value{option, "1"};
      // "1" need not be a valid value for this option, so only the complaint about an unknown
      // option counts as a failure.
      EXPECT_EQ(parse_command_line(with_value).error.find("unknown option"), std::string::npos) << option;
    } else {
      EXPECT_TRUE(parse_command_line(alone).ok()) << option << ": " << parse_command_line(alone).error;
    }
  }
  // Guards against a change of help layout that would leave the loop with nothing to check.
  EXPECT_GE(seen, 5);
}

// An option the command line reader compares against but --help leaves out
// would be missing from the page too.
TEST(HelpOptions, ListsEveryOptionTheCommandLineReaderKnows) {
  std::ifstream source(VORTANEX_SOURCE_DIR "/src/app/command_line.cpp");
  ASSERT_TRUE(source);
  std::stringstream text;
  text << source.rdbuf();
  const std::string code = text.str();
  const std::set<std::string> listed = listed_options(help_of_the_program());
  int seen = 0;
  // at is the opening quote, so the option itself begins at at + 1.
  for (std::size_t at = code.find("\"--"); at != std::string::npos; at = code.find("\"--", at + 1)) {
    const std::string option = option_at(code, at + 1);
    if (option.empty() || code.compare(at + 1 + option.size(), 1, "\"") != 0) continue;  // a whole literal "--name"
    ++seen;
    EXPECT_TRUE(listed.contains(option)) << option << " is read but not in --help";
  }
  EXPECT_GE(seen, 5);
}

// Each marker is a roff comment naming the part of the help that belongs there. All seven parts
// occur exactly once, which the bad cases below rely on when they append one more.
constexpr const char* EVERY_PART =
    ".TH T 1\n"
    ".SH SYNOPSIS\n"
    ".\\\" help: usage\n"
    ".SH DESCRIPTION\n"
    ".\\\" help: intro\n"
    ".SH OPTIONS\n"
    ".\\\" help: options\n"
    ".SH KEYS\n"
    ".\\\" help: keys\n"
    ".SH ENVIRONMENT\n"
    ".\\\" help: environment\n"
    ".SH EXIT STATUS\n"
    ".\\\" help: exit status\n"
    ".\\\" help: other\n";

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The shown texts are sought after runs of spaces are collapsed, so they need single
// spaces.
struct PageCase {
  const char* name;
  const char* help;
  std::vector<const char*> shown;  // texts of the rendered page
};

const PageCase PAGE_CASES[] = {
    {"usage_and_intro",
     "Usage: prog [OPTION]...\nDoes things\nin two lines.\n",
     {"prog [OPTION]...", "Does things in two lines."}},
    {"option_with_value_going_on_below",
     "Usage: p\n\nOptions:\n  --speed N      steps a second;\n                 0 for no limit\n  --hold         stay\n",
     {"--speed N", "steps a second; 0 for no limit", "--hold stay"}},
    {"term_alone_above_its_text",
     "Usage: p\n\nKeys here:\n  Pause, Ctrl+Pause, Ctrl+Num Lock, Ctrl+Print Screen\n            as on the PC\n",
     {"Keys here", "Pause, Ctrl+Pause, Ctrl+Num Lock, Ctrl+Print Screen", "as on the PC"}},
    {"plain_lines_make_one_paragraph",
     "Usage: p\n\nKeys with none:\n  Every byte is a key;\n  Enter is a return.\n",
     {"Every byte is a key; Enter is a return."}},
    {"title_with_text_on_its_line",
     "Usage: p\n\nExit status: 0 always,\n2 for a bad line.\n",
     {"EXIT STATUS", "0 always, 2 for a bad line."}},
    {"a_section_of_its_own",
     "Usage: p\n\nBugs:\n  none known\n",
     {"BUGS", "none known"}},
    {"third_column_joined",
     "Usage: p\n\nKeys:\n  Ctrl+B   break            or Ctrl+Alt+B\n",
     {"Ctrl+B break or Ctrl+Alt+B"}},
    {"text_roff_would_take_for_its_own",
     "Usage: p\n\nEnvironment:\n  .HIDDEN    a\n             .TP at a line's start\n  'QUOTE     b\n"
     "  BACK\\SLASH  c \\fB not bold\n  DASH       -x, --long-name=VALUE\n",
     {".HIDDEN a .TP at a line's start", "'QUOTE b", "BACK\\SLASH c \\fB not bold", "DASH -x, --long-name=VALUE"}},
};

// The plain TESTs below share this name but not the fixture; the parameterised ones are registered
// under the prefix "Cases/", which keeps the suites apart.
class ManualPageFromHelp : public ::testing::TestWithParam<PageCase> {};

TEST_P(ManualPageFromHelp, ShowsEveryLineOfHelp) {
  const PageCase& c = GetParam();
  std::string page;
  for (const std::string& line : lines_of(rendered_text(manual_page(EVERY_PART, read_help(c.help))))) {
    if (!trimmed(line).empty()) page += single_spaced(line) + "\n";
  }
  std::string joined = page;
  // A term and its text may be rendered on separate lines; joining them lets "--hold stay" match
  // either way. page keeps its newlines for the failure message.
  std::replace(joined.begin(), joined.end(), '\n', ' ');
  for (const char* text : c.shown) EXPECT_NE(joined.find(text), std::string::npos) << text << "\n--- page:\n" << page;
}

INSTANTIATE_TEST_SUITE_P(Cases, ManualPageFromHelp, ::testing::ValuesIn(PAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ManualPageFromHelp, OptionsKeepPlainMinusSigns) {
  // Rendered for a UTF-8 terminal, a hyphen may turn into a dash; an option
  // must stay a minus sign that can be typed back.
  const std::string roff = manual_page(EVERY_PART, read_help("Usage: p\n\nOptions:\n  --long-name  x\n"));
  // Looks at the roff source, because the ASCII rendering shows an escaped and a plain hyphen
  // alike.
  EXPECT_NE(roff.find("\\-\\-long\\-name"), std::string::npos) << roff;
}

// page_template owns its text, since some cases build it by concatenation and a pointer into that
// temporary would dangle.
struct BadCase {
  const char* name;
  std::string page_template;
  const char* help;
};

// The first three cases have a fault in the help text, the last three in the template.
const BadCase BAD_CASES[] = {
    {"no_usage_line", EVERY_PART, "prog [OPTION]\n"},
    {"section_without_title", EVERY_PART, "Usage: p\n\n  --x  y\n"},
    {"deeper_line_with_nothing_above", EVERY_PART, "Usage: p\n\nOptions:\n       y\n"},
    {"a_part_left_out", ".TH T 1\n.\\\" help: usage\n", "Usage: p\n"},
    {"a_part_twice", std::string(EVERY_PART) + ".\\\" help: keys\n", "Usage: p\n"},
    {"an_unknown_part", std::string(EVERY_PART) + ".\\\" help: files\n", "Usage: p\n"},
};

TEST(ManualPageFromHelp, RefusesWhatItCannotPlace) {
  for (const BadCase& c : BAD_CASES) {
    // Both calls stand inside the macro, so the refusal may come from read_help or from
    // manual_page.
    EXPECT_THROW(manual_page(c.page_template, read_help(c.help)), std::runtime_error) << c.name;
  }
}

}  // namespace
}  // namespace vortanex
