// Bash completion (data/vortanex.bash.in, with the values the option table
// writes in) offers the options --help lists,
// the display names the command line takes, and files where a file goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/display_table.h"
#include "support/files.h"
#include "support/binary_run.h"
#include "support/help_options.h"

namespace vortanex {
namespace {

// Tests are skipped where this file does not exist, because the generated script sources it first.
constexpr const char* BASH_COMPLETION = "/usr/share/bash-completion/bash_completion";

// Completes `line` (the cursor at its end) as bash would, in `directory`.
std::set<std::string> completions(const std::string& line, const std::string& directory) {
  // The script goes beside the working directory, not into it, or complete.sh would turn up among
  // the file names offered.
  const std::string script = directory + "/../complete.sh";
  // Sets by hand the variables bash fills in before it calls a completion function. For "vortanex
  // --display=w" the words are vortanex, --display, = and w, so COMP_CWORD is 3 and the function
  // gets "w" as the current word and "=" as the previous one. A line ending in a space gets an
  // empty last word, the one being completed. The temporary stream closes at the end of the
  // statement, so the script is complete before bash reads it.
  std::ofstream(script) << "source " << BASH_COMPLETION << "\n"
                        << "source '" VORTANEX_COMPLETION "'\n"
                        << "cd '" << directory << "'\n"
                        << "COMP_LINE=$1; COMP_POINT=${#COMP_LINE}\n"
                        // bash splits words at "=" too
                        << "read -ra COMP_WORDS <<<\"${COMP_LINE//=/ = }\"\n"
                        << "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
                        << "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                        << "_vortanex '" VORTANEX_BINARY "' \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
                        << "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  // The line reaches the script as $1 inside single quotes, so it must not contain a single quote
  // itself.
  FILE* pipe = popen(("bash '" + script + "' '" + line + "'").c_str(), "r");
  std::string out;
  char buffer[4096];
  for (std::size_t n; pipe != nullptr && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // A pipe that could not be opened counts as -1 and fails here too; the function still returns
  // what it read.
  EXPECT_EQ(pipe != nullptr ? pclose(pipe) : -1, 0) << line;
  std::set<std::string> words;
  std::istringstream in(out);
  for (std::string word; std::getline(in, word);) {
    // With an empty COMPREPLY, printf still prints one blank line. Skipping it makes "no offers"
    // an empty set.
    if (!word.empty()) words.insert(word);
  }
  return words;
}

// Asks the built program itself, so a new option in --help is expected from the completion without
// a change here.
std::set<std::string> options_in_help() {
  return testing::listed_options(testing::run_binary({"--help"}, "").stdout_bytes);
}

std::set<std::string> names_starting(const std::string& prefix) {
  std::set<std::string> names;
  for (std::string_view name : display_names()) {
    if (name.starts_with(prefix)) names.insert(std::string(name));
  }
  return names;
}

class ShellCompletion : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and the test body does not run.
    if (!std::filesystem::exists(BASH_COMPLETION)) GTEST_SKIP() << "needs bash-completion";
    directory_ = scratch_.file("work");
    std::filesystem::create_directory(directory_);
    for (const char* file : {"orbit.png", "orbit.csv", "notes.txt"}) std::ofstream(directory_ + "/" + file) << "x";
  }
  std::set<std::string> complete(const std::string& line) { return completions(line, directory_); }
  testing::TempDir scratch_{"vortanex-completion"};
  std::string directory_;
};

TEST_F(ShellCompletion, OffersTheOptionsOfHelp) {
  const std::set<std::string> options = options_in_help();
  // Without this, a help text with no options found would match a completion that offers nothing.
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(complete("vortanex "), options);
  EXPECT_EQ(complete("vortanex --"), options);
  // A finished option with its value must not narrow the next offer: all options come back,
  // --display included.
  EXPECT_EQ(complete("vortanex --display window --"), options);
  EXPECT_EQ(complete("vortanex --di"), std::set<std::string>{"--display"});
}

TEST_F(ShellCompletion, OffersTheDisplayNamesTheCommandLineTakes) {
  EXPECT_EQ(complete("vortanex --display "), names_starting(""));
  EXPECT_EQ(complete("vortanex --display t"), names_starting("t"));
  EXPECT_EQ(complete("vortanex --display=w"), names_starting("w"));
  // No display name starts with x, and file names must not be offered in their place.
  EXPECT_EQ(complete("vortanex --display x"), std::set<std::string>{});
}

TEST_F(ShellCompletion, OffersTheSymbolSetsTheCommandLineTakes) {
  std::set<std::string> every_set;
  for (const SymbolSetName& entry : SYMBOL_SET_NAMES) every_set.insert(std::string(entry.name));
  EXPECT_EQ(complete("vortanex --symbols "), every_set);
  // Spelled out rather than filtered from the table, so another set starting with b needs a change
  // here.
  EXPECT_EQ(complete("vortanex --symbols=b"), (std::set<std::string>{"blocks", "braille"}));
}

TEST_F(ShellCompletion, OffersFilesWhereAFileGoes) {
  const std::set<std::string> every_file{"orbit.png", "orbit.csv", "notes.txt"};
  EXPECT_EQ(complete("vortanex --snapshot "), every_file);
  // Both endings are offered: files are matched by prefix, not by type.
  EXPECT_EQ(complete("vortanex --trace orbit."), (std::set<std::string>{"orbit.png", "orbit.csv"}));
  EXPECT_EQ(complete("vortanex --trace=n"), std::set<std::string>{"notes.txt"});
}

}  // namespace
}  // namespace vortanex
