// Names in messages are quoted as coreutils quotes file names (the
// expectations are what `ls --quoting-style=shell-escape-always` prints in
// C.UTF-8), so that no byte of a name reaches a terminal as a control.
#include <gtest/gtest.h>

#include <string>

#include "platform/quoted_name.h"
#include "support/child_process.h"

namespace vortanex {
namespace {

// Each case pairs a raw name with its expected quoting and goes through two tests. One compares
// quoted_name with the table and needs no outside tool; the other compares it with the ls at hand,
// and skips where ls gives no answer.
struct QuotingCase {
  // Becomes the test's name, so it must be unique and hold only letters, digits and underscores.
  const char* what;
  std::string name;
  std::string quoted;
};

class QuotedName : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(QuotedName, AsCoreutilsQuotesIt) { EXPECT_EQ(quoted_name(GetParam().name), GetParam().quoted); }

// With ls at hand, the same as ls prints.
TEST_P(QuotedName, AsLsPrintsIt) {
  if (!testing::on_path("ls")) GTEST_SKIP() << "no ls";
  // The quoted name is taken from ls's complaint about a file that does not exist. The order of
  // the redirections matters: stderr goes to the pipe first, then stdout is dropped.
  const testing::ShellResult ls = testing::run_shell(
      "LC_ALL=C.UTF-8 ls --quoting-style=shell-escape-always -d -- " + testing::shell_quote(GetParam().name) +
      " 2>&1 >/dev/null | sed -n 's/^ls: cannot access //; s/: No such file or directory$//p'");
  // Also empty when a file of that name exists in the working directory, since ls then complains
  // of nothing.
  if (ls.output.empty()) GTEST_SKIP() << "this ls does not tell";
  EXPECT_EQ(quoted_name(GetParam().name) + "\n", ls.output);
}

// A lone single quote switches to double quotes, but a $ beside it forces '\'' instead. Control
// bytes leave the quotes for $'...', so a leading one follows an empty ''.
INSTANTIATE_TEST_SUITE_P(
    Names, QuotedName,
    ::testing::Values(
        QuotingCase{"plain", "t.csv", "'t.csv'"}, QuotingCase{"blank", "a b", "'a b'"},
        QuotingCase{"empty", "", "''"}, QuotingCase{"dollar", "$x", "'$x'"},
        QuotingCase{"single_quote_alone", "it's", "\"it's\""},
        QuotingCase{"single_quote_and_double_quote", "a'b\"c", "'a'\\''b\"c'"},
        QuotingCase{"single_quote_and_dollar", "it's $x", "'it'\\''s $x'"},
        QuotingCase{"single_quote_and_hash_inside", "it's #", "'it'\\''s #'"},
        QuotingCase{"single_quote_and_hash_first", "#it's", "\"#it's\""},
        QuotingCase{"line_feed", "a\nb", "'a'$'\\n''b'"}, QuotingCase{"tab", "a\tb", "'a'$'\\t''b'"},
        QuotingCase{"title_sequence", "\x1b]2;A\a", "''$'\\033'']2;A'$'\\a'"},
        QuotingCase{"clipboard_sequence", "\x1b]52;c;SU5K\a", "''$'\\033'']52;c;SU5K'$'\\a'"},
        QuotingCase{"delete", "\x7f", "''$'\\177'"}, QuotingCase{"utf8", "caf\xc3\xa9", "'caf\xc3\xa9'"},
        QuotingCase{"not_utf8", "\xff\xfe", "''$'\\377\\376'"},
        QuotingCase{"c1_control_csi", "\xc2\x9b", "''$'\\302\\233'"},
        QuotingCase{"line_separator", "\xe2\x80\xa8", "''$'\\342\\200\\250'"},
        QuotingCase{"encoded_surrogate", "\xed\xa0\x80", "''$'\\355\\240\\200'"},
        QuotingCase{"truncated_sequence", "\xc3", "''$'\\303'"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vortanex
