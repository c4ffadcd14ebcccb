/*
 * Parses a program's help text into titled sections of entries and pours them, as roff, into a
 * page template. read_help cuts the text into lines with their indents and lets blank lines,
 * indents and wide gaps decide what each line belongs to. manual_page then sorts the sections into
 * parts by title, renders each part and replaces the marker lines of the template with the
 * results. Text from the help passes through roff_text on its way to the page, and input that
 * breaks the expected layout ends in a std::runtime_error.
 */
#include "manual_page.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>

namespace vortanex::manual {
namespace {

// One line of the help or of the template. A line of blanks alone has indent 0 and empty text, so
// blank() covers it too.
struct HelpLine {
  std::size_t indent = 0;
  std::string text;  // without the indent and trailing blanks
  bool blank() const { return text.empty(); }
};

// A newline ends a line rather than separating two, so "a\n" gives one line and no blank one after
// it.
std::vector<HelpLine> split_lines(std::string_view help) {
  std::vector<HelpLine> lines;
  while (!help.empty()) {
    const std::size_t end = std::min(help.find('\n'), help.size());
    std::string_view line = help.substr(0, end);
    help.remove_prefix(std::min(end + 1, help.size()));
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) {
      lines.push_back({});
      continue;
    }
    // Trailing blanks go here, so a line "Title: " reaches read_help as "Title:", and a marker
    // line still matches with blanks after it.
    const std::size_t last = line.find_last_not_of(' ');
    lines.push_back({first, std::string(line.substr(first, last + 1 - first))});
  }
  return lines;
}

// Runs of blanks become one: in a roff text line every blank counts.
std::string single_spaced(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Joins wrapped lines with a single blank. An entry that has no text yet takes the line without
// one in front.
void go_on(HelpEntry& entry, std::string_view more) {
  if (!entry.text.empty()) entry.text += ' ';
  entry.text += single_spaced(more);
}

std::string lower_case(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool lower_case_equal(std::string_view a, std::string_view b) { return lower_case(a) == lower_case(b); }

// "keys" in "Keys in the window", not in "monkeys" or "keystrokes".
bool contains_word(std::string_view title, std::string_view word) {
  const std::string lower = lower_case(title);
  const std::size_t at = lower.find(word);
  return at != std::string::npos && (at == 0 || lower[at - 1] == ' ') &&
         (at + word.size() == lower.size() || !std::isalpha(static_cast<unsigned char>(lower[at + word.size()])));
}

enum class Part { options, keys, environment, exit_status, other };

// The order of the tests matters: a title such as "Keys options" counts as options, since that
// test comes before the one for keys.
Part part_of(const HelpSection& section) {
  const std::string_view title = section.title;
  // The 8 is the length of " options" with its blank, so "Display options" matches and
  // "Suboptions" does not.
  if (lower_case_equal(title, "options") || (title.size() > 8 && lower_case_equal(title.substr(title.size() - 8), " options"))) {
    return Part::options;
  }
  if (contains_word(title, "keys")) return Part::keys;
  if (lower_case_equal(title, "environment")) return Part::environment;
  if (lower_case_equal(title, "exit status")) return Part::exit_status;
  return Part::other;
}

// A word the user replaces ("NAME", "[OPTION]..."): its letters in italics.
std::string placeholder_roff(std::string_view word) {
  const std::size_t first = word.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const std::size_t last = word.find_last_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  // Without a capital, both positions are npos, so this test has to come before the substr calls.
  if (first == std::string_view::npos) return roff_text(word);
  const std::string_view core = word.substr(first, last + 1 - first);
  const bool all_upper = std::all_of(core.begin(), core.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)) || c == '_'; });
  const bool letters_only_inside = std::none_of(word.begin(), word.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  if (!all_upper || !letters_only_inside) return roff_text(word);
  // For "[OPTION]..." first is 1 and last is 6, which gives "[", the italic "OPTION" and "]...". A
  // word with any lower-case letter has already been returned in plain type.
  return roff_text(word.substr(0, first)) + "\\fI" + roff_text(core) + "\\fR" + roff_text(word.substr(last + 1));
}

// "--display NAME": the option in bold (unless `plain_first`), what the
// user supplies in italics.
std::string option_term(std::string_view term, bool plain_first = false) {
  std::string out;
  bool first = !plain_first;
  while (!term.empty()) {
    const std::size_t end = std::min(term.find(' '), term.size());
    const std::string_view word = term.substr(0, end);
    term.remove_prefix(std::min(end + 1, term.size()));
    if (!out.empty()) out += ' ';
    out += first ? "\\fB" + roff_text(word) + "\\fR" : placeholder_roff(word);
    first = false;
  }
  return out;
}

// An entry without a term becomes a paragraph, the others become tagged items. Option terms are
// styled word by word, other terms are bold as a whole.
std::string entries_roff(const HelpSection& section, bool options) {
  std::string out;
  for (const HelpEntry& entry : section.entries) {
    if (entry.term.empty()) {
      out += ".PP\n" + roff_text(entry.text) + "\n";
      continue;
    }
    out += ".TP\n";
    out += options ? option_term(entry.term) : "\\fB" + roff_text(entry.term) + "\\fR";
    out += "\n";
    // An empty text is left out, because an empty input line would add vertical space in roff.
    if (!entry.text.empty()) out += roff_text(entry.text) + "\n";
  }
  return out;
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// Sets the program name in bold on a request line of its own. The arguments follow with
// plain_first, so the first of them is not taken for an option and set in bold.
std::string usage_roff(std::string_view usage) {
  const std::size_t end = std::min(usage.find(' '), usage.size());
  std::string out = ".B " + roff_text(usage.substr(0, end)) + "\n";
  if (end < usage.size()) out += option_term(usage.substr(end + 1), true) + "\n";
  return out;
}

constexpr std::string_view MARKER = ".\\\" help: ";

}  // namespace

HelpText read_help(std::string_view help) {
  const std::vector<HelpLine> lines = split_lines(help);
  HelpText result;
  constexpr std::string_view USAGE = "Usage: ";
  // The prefix includes its blank and trailing blanks are trimmed, so "Usage:" with nothing behind
  // it is refused as well.
  if (lines.empty() || lines[0].indent != 0 || !lines[0].text.starts_with(USAGE)) {
    throw std::runtime_error("the help does not begin with \"Usage: \"");
  }
  result.usage = lines[0].text.substr(USAGE.size());
  std::size_t i = 1;
  HelpEntry intro;
  // The intro runs to the first blank line, whatever the indents, and may be empty.
  for (; i < lines.size() && !lines[i].blank(); ++i) go_on(intro, lines[i].text);
  result.intro = intro.text;

  // Points into the entries of the last section. A push_back there can move them, so add sets it
  // anew after each one.
  HelpEntry* open = nullptr;    // the item that deeper lines go on with
  bool open_paragraph = false;  // it is a paragraph that a further plain line joins
  // Starting with section_starts true makes the first line with text open a section, so
  // sections.back() exists before any entry is added.
  for (bool section_starts = true; i < lines.size(); ++i) {
    const HelpLine& line = lines[i];
    if (line.blank()) {
      section_starts = true;
      open = nullptr;
      continue;
    }
    auto add = [&](HelpEntry entry, bool paragraph) {
      result.sections.back().entries.push_back(std::move(entry));
      open = &result.sections.back().entries.back();
      open_paragraph = paragraph;
    };
    if (section_starts) {
      const std::size_t colon = line.text.find(':');
      // The colon must end the line or have a blank after it, so "Note:this" is no title.
      const bool titled = line.indent == 0 && colon != std::string::npos &&
                          (colon + 1 == line.text.size() || line.text[colon + 1] == ' ');
      if (!titled) throw std::runtime_error("a section of the help begins without \"Title:\": " + line.text);
      section_starts = false;
      result.sections.push_back({line.text.substr(0, colon), {}});
      open = nullptr;
      // Text beside the title is an entry without a term. As it is not marked as a paragraph,
      // deeper lines extend it, but a plain line at indent 2 starts a new entry.
      if (colon + 1 < line.text.size()) add({"", single_spaced(line.text.substr(colon + 2))}, false);
      continue;
    }
    if (line.indent == 2) {
      const bool deeper_follows = i + 1 < lines.size() && !lines[i + 1].blank() && lines[i + 1].indent > 2;
      // The wide gap is tested first: "-f FILE   read it" splits at 7 into the term "-f FILE" and
      // the text "read it", even when deeper lines follow.
      if (const std::size_t gap = line.text.find("  "); gap != std::string::npos) {
        add({line.text.substr(0, gap), single_spaced(line.text.substr(gap))}, false);
      } else if (deeper_follows) {
        // The text stays empty here and is filled by the deeper lines through go_on.
        add({line.text, ""}, false);
      } else if (open != nullptr && open_paragraph) {
        go_on(*open, line.text);
      } else {
        add({"", single_spaced(line.text)}, true);
      }
      continue;
    }
    // Any indent other than 2 arrives here, not just deeper ones. Directly after a bare "Title:"
    // there is no item to extend.
    if (open == nullptr) throw std::runtime_error("a help line goes on with nothing: " + line.text);
    go_on(*open, line.text);
  }
  return result;
}

std::string roff_text(std::string_view text) {
  std::string out;
  // roff reads a line that starts with a dot or an apostrophe as a request. The zero-width \& in
  // front keeps it text.
  if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
  bool option_word = false;  // a word that began with a hyphen: all its hyphens are minus signs
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only a hyphen at the start of a word makes it an option: "--no-color" becomes
    // "\%\-\-no\-color", while "well-known" keeps its plain hyphen.
    const bool word_start = i == 0 || std::string_view(" ([\"'/=").find(text[i - 1]) != std::string_view::npos;
    if (c == ' ') option_word = false;
    if (c == '-' && word_start && !option_word) {
      option_word = true;
      out += "\\%";  // never hyphenated at a line's end
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && option_word) {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string manual_page(std::string_view page_template, const HelpText& help) {
  std::map<Part, std::string> parts;
  for (const HelpSection& section : help.sections) {
    const Part part = part_of(section);
    std::string& roff = parts[part];
    // A section titled just "Options" gets no heading of its own, nor do the environment and exit
    // status sections.
    if (part == Part::keys || (part == Part::options && !lower_case_equal(section.title, "options"))) {
      roff += ".SS " + roff_text(section.title) + "\n";
    } else if (part == Part::other) {
      roff += ".SH " + roff_text(upper_case(section.title)) + "\n";
    }
    // Sections that share a part are appended in the order of the help.
    roff += entries_roff(section, part == Part::options);
  }
  // parts[...] creates an empty string for a part the help does not have, so its marker is still
  // accepted and is replaced by nothing.
  std::map<std::string, std::string> by_marker{
      {"usage", usage_roff(help.usage)},
      {"intro", roff_text(help.intro) + "\n"},
      {"options", parts[Part::options]},
      {"keys", parts[Part::keys]},
      {"environment", parts[Part::environment]},
      {"exit status", parts[Part::exit_status]},
      {"other", parts[Part::other]},
  };
  std::map<std::string, int> used;
  std::string page;
  for (const HelpLine& line : split_lines(page_template)) {
    // The template's lines are copied as they are, indent included.
    const std::string raw = std::string(line.indent, ' ') + line.text;
    if (line.indent == 0 && line.text.starts_with(MARKER)) {
      const std::string name = line.text.substr(MARKER.size());
      const auto found = by_marker.find(name);
      if (found == by_marker.end()) throw std::runtime_error("the template names an unknown part: " + name);
      if (++used[name] > 1) throw std::runtime_error("the template names " + name + " twice");
      // The usage, the intro and any part that is not empty already end in a newline, so none is
      // added here.
      page += found->second;
      continue;
    }
    page += raw + "\n";
  }
  // Runs after the whole template has been read, since a marker may stand anywhere in it.
  // used[name] is 0 for a name that never came up.
  for (const auto& [name, roff] : by_marker) {
    if (used[name] == 0) throw std::runtime_error("the template lacks the line " + std::string(MARKER) + name);
  }
  return page;
}

}  // namespace vortanex::manual
