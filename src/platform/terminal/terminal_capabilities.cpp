/*
 * Works out what the terminal supports from two sources: its replies to the strings of
 * capability_queries, and environment variables. parse_probe_answers walks the received bytes
 * once, turns known replies into capabilities and hands the remaining input back in `rest`.
 * add_environment_hints then only adds or refines, never clearing a flag, so it can run on
 * capabilities the replies have already filled.
 */
#include "platform/terminal/terminal_capabilities.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vortanex {
namespace {

std::vector<int> numbers(std::string_view params) {
  // Begins with one zero so that an empty string gives {0} and an empty field counts as 0: "6;;9"
  // gives 6, 0, 9.
  std::vector<int> values{0};
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      values.back() = values.back() * 10 + (c - '0');
      // Capping after each digit keeps the next multiplication far from overflow, however long the
      // run of digits.
      if (values.back() > 100000) values.back() = 100000;
    } else if (c == ';') {
      values.push_back(0);
    }
  }
  return values;
}

}  // namespace

ProbeAnswers parse_probe_answers(std::string_view bytes) {
  ProbeAnswers answers;
  TerminalCapabilities& caps = answers.capabilities;
  std::size_t i = 0;
  while (i < bytes.size()) {
    // An ESC as the very last byte cannot start a sequence here, so it is passed on like a typed
    // key.
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size()) {
      answers.rest += bytes[i++];
      continue;
    }
    const char kind = bytes[i + 1];
    if (kind == '[') {
      // CSI: parameters, then the final byte.
      std::size_t j = i + 2;
      while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) >= 0x20 &&
             static_cast<unsigned char>(bytes[j]) < 0x40) {
        ++j;
      }
      // A sequence cut off before its final byte is returned whole, ESC included.
      if (j >= bytes.size()) {
        answers.rest.append(bytes.substr(i));
        break;
      }
      const std::string_view params = bytes.substr(i + 2, j - i - 2);
      const char final_byte = bytes[j];
      const bool private_mark = !params.empty() && params[0] == '?';
      if (private_mark && final_byte == 'c') {
        const std::vector<int> attributes = numbers(params.substr(1));
        // Skips the first number, which is the terminal's class and not a feature: "?62;4" means
        // sixel, "?4" alone does not.
        for (std::size_t k = 1; k < attributes.size(); ++k) {
          if (attributes[k] == 4) caps.sixel = true;
        }
        answers.complete = true;
      } else if (private_mark && final_byte == 'u') {
        caps.kitty_keyboard = true;
      } else if (!private_mark && final_byte == 't') {
        const std::vector<int> v = numbers(params);
        // The reply gives height before width: "6;20;10" is a cell 10 wide and 20 high. A zero
        // size is ignored, leaving the size unknown.
        if (v.size() == 3 && v[0] == 6 && v[1] > 0 && v[2] > 0) {
          caps.cell_height = v[1];
          caps.cell_width = v[2];
        }
      } else {
        // Other sequences, such as arrow keys, go back complete so that no key press is lost.
        answers.rest.append(bytes.substr(i, j + 1 - i));
      }
      i = j + 1;
    } else if (kind == '_') {
      // APC up to ESC \ : the graphics answer.
      const std::size_t end = bytes.find("\x1b\\", i + 2);
      const std::string_view body = bytes.substr(i + 2, end == std::string_view::npos ? std::string_view::npos : end - i - 2);
      // A reply with an error text instead of OK leaves the flag alone; either way it is consumed
      // and does not reach `rest` as typed input.
      if (body.size() > 1 && body[0] == 'G' && body.find(";OK") != std::string_view::npos) caps.kitty_graphics = true;
      if (end == std::string_view::npos) break;
      i = end + 2;
    } else {
      // Passes on only the ESC; the byte after it is looked at afresh, so Alt+x survives as two
      // bytes and a second ESC can still open a sequence.
      answers.rest += bytes[i++];
    }
  }
  return answers;
}

// The pointers belong to the process environment, not to this struct; a later setenv or putenv may
// invalidate them.
TerminalEnvironment TerminalEnvironment::of_process() {
  TerminalEnvironment e;
  e.term = std::getenv("TERM");
  e.colorterm = std::getenv("COLORTERM");
  e.kitty_window_id = std::getenv("KITTY_WINDOW_ID");
  e.tmux = std::getenv("TMUX");
  e.term_program = std::getenv("TERM_PROGRAM");
  e.vte_version = std::getenv("VTE_VERSION");
  return e;
}

// Compares prefixes, so "tmux-256color" and "screen-256color" count too; an empty TMUX is treated
// as unset.
bool TerminalEnvironment::multiplexer() const {
  return (tmux != nullptr && *tmux != '\0') ||
         (term != nullptr && (std::strncmp(term, "tmux", 4) == 0 || std::strncmp(term, "screen", 6) == 0));
}

std::string capability_queries(const TerminalEnvironment& environment) {
  std::string queries = "\x1b[?u";
  if (!environment.multiplexer()) queries += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
  queries += "\x1b[16t\x1b[c";
  return queries;
}

void add_environment_hints(TerminalCapabilities& caps, const TerminalEnvironment& environment) {
  const char* colorterm = environment.colorterm;
  const char* term = environment.term;
  // Read before the multiplexer check, so COLORTERM counts inside tmux or screen as well.
  if (colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    caps.true_colour = true;
  }
  // Inside a multiplexer the outer terminal's variables say nothing about
  // what reaches it.
  const char* kitty_window_id = environment.kitty_window_id;
  const bool kitty = !environment.multiplexer() && ((term != nullptr && std::strstr(term, "kitty") != nullptr) ||
                                                    (kitty_window_id != nullptr && *kitty_window_id != '\0'));
  if (kitty) {
    caps.kitty_graphics = true;
    caps.kitty_keyboard = true;
  }
  if (environment.multiplexer()) return;
  const auto named = [](const char* value, const char* prefix) {
    return value != nullptr && std::strncmp(value, prefix, std::strlen(prefix)) == 0;
  };
  // Sextants are tested first, so a leftover VTE_VERSION does not lower kitty, foot or WezTerm to
  // quadrants. With no match the symbols stay as they were.
  if (kitty || named(term, "foot") || named(environment.term_program, "WezTerm")) {
    caps.symbols = SymbolSet::sextants;
  } else if ((environment.vte_version != nullptr && *environment.vte_version != '\0') || named(term, "alacritty")) {
    caps.symbols = SymbolSet::quadrants;
  }
}

}  // namespace vortanex
