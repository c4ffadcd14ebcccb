/*
 * Finds option names by scanning characters: option_at decides whether one begins at a given
 * place, and the two collectors differ in which places they try. Their sets drop repeats.
 */
#include "support/help_options.h"

#include <cctype>

namespace vortanex::testing {
namespace {

bool name_char(char c) { return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)); }

}  // namespace

std::string option_at(std::string_view text, std::size_t at) {
  // A letter or digit must follow the dashes, so "--" alone and "---" give nothing.
  if (at + 2 >= text.size() || text.substr(at, 2) != "--" || !name_char(text[at + 2])) return "";
  // Inner dashes belong to the name: "--dry-run=3" gives "--dry-run".
  std::size_t end = at + 2;
  while (end < text.size() && (name_char(text[end]) || text[end] == '-')) ++end;
  return std::string(text.substr(at, end - at));
}

std::set<std::string> listed_options(std::string_view help) {
  std::set<std::string> options;
  for (std::size_t start = 0; start < help.size();) {
    // A last line without a newline ends at the text's size.
    const std::size_t end = std::min(help.find('\n', start), help.size());
    const std::string_view line = help.substr(start, end - start);
    if (line.starts_with("  ")) {
      if (std::string option = option_at(line, 2); !option.empty()) options.insert(option);
    }
    start = end + 1;
  }
  return options;
}

std::set<std::string> mentioned_options(std::string_view text) {
  std::set<std::string> options;
  for (std::size_t at = text.find("--"); at != std::string_view::npos; at = text.find("--", at + 2)) {
    // Rejects dashes inside a word, as in "pre--post".
    const bool word_start = at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '-');
    if (std::string option = option_at(text, at); word_start && !option.empty()) options.insert(option);
  }
  return options;
}

}  // namespace vortanex::testing
