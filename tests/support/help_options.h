#pragma once
// The options as --help writes them, picked out of text without the
// manual page maker's reading of it, so that tests can check that reading.
#include <set>
#include <string>
#include <string_view>

namespace vortanex::testing {

// The option ("--name") that begins at `at` in `text`, or "" when none does.
std::string option_at(std::string_view text, std::size_t at);

// The options --help lists: lines that begin "  --name".
std::set<std::string> listed_options(std::string_view help);

// Every "--name" that stands anywhere in `text` as a word of its own.
std::set<std::string> mentioned_options(std::string_view text);

}  // namespace vortanex::testing
