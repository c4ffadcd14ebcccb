#pragma once
// The manual page is made from the program's --help text, so that the two
// cannot tell different stories: the options, the keys, the environment and
// the exit status come from --help; the rest of the page (name, description,
// files, examples) is written in a template around them.
#include <string>
#include <string_view>
#include <vector>

namespace vortanex::manual {

// One item of a --help section: a term and what it means, or (term empty)
// a paragraph of its own.
struct HelpEntry {
  std::string term;
  std::string text;
};

struct HelpSection {
  std::string title;  // without the colon
  std::vector<HelpEntry> entries;
};

struct HelpText {
  std::string usage;  // after "Usage: "
  std::string intro;  // the paragraph under the usage line
  std::vector<HelpSection> sections;
};

// Reads --help as the program lays it out:
//   Usage: NAME ARGUMENTS
//   intro paragraph
//
//   Title:                          (or "Title: text" going on below)
//     TERM   text                   a term, two or more blanks, its text
//            more text              deeper lines go on with the last item
//     TERM ON ITS OWN LINE          when deeper lines follow
//     A line with no wide gap.      a paragraph (consecutive ones join)
// Blank lines separate sections. Throws std::runtime_error on text that
// fits none of these.
HelpText read_help(std::string_view help);

// Fills `page_template` (roff) with the parts of `help`. The template holds
// each of these lines exactly once, where the generated text belongs:
//   .\" help: usage        the synopsis line
//   .\" help: intro        the intro paragraph
//   .\" help: options      sections titled "Options" or "... options"
//   .\" help: keys         sections whose title speaks of keys, as subsections
//   .\" help: environment  the "Environment" section
//   .\" help: exit status  the "Exit status" section
//   .\" help: other        any other section, as a section of its own
// Throws std::runtime_error when a marker is missing or repeated.
std::string manual_page(std::string_view page_template, const HelpText& help);

// Text made safe for a roff input line: backslashes, a leading dot or
// apostrophe, and the hyphens of options (which must stay plain minus signs,
// never broken across lines, to be typed back).
std::string roff_text(std::string_view text);

}  // namespace vortanex::manual
