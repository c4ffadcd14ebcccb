#pragma once
// What the terminal can do, from its answers to a few queries sent once
// at the start (and from the environment where the answers say nothing).
#include <string>
#include <string_view>

#include "platform/terminal/screen_composer.h"

namespace vortanex {

struct TerminalCapabilities {
  bool sixel = false;           // the device attributes list 4
  bool kitty_graphics = false;  // the graphics query was answered OK
  bool kitty_keyboard = false;  // the keyboard-flags query was answered
  bool true_colour = false;
  int cell_width = 0;  // pixels, 0: unknown
  int cell_height = 0;
  // The finest symbols the terminal is known to draw (terminals that draw
  // block elements themselves, whatever the font); half blocks elsewhere.
  SymbolSet symbols = SymbolSet::blocks;

  PictureMethod picture_method() const {
    if (kitty_graphics) return PictureMethod::kitty;
    if (sixel) return PictureMethod::sixel;
    return PictureMethod::symbols;
  }
};

// What the environment says about the terminal; null where unset.
struct TerminalEnvironment {
  const char* term = nullptr;
  const char* colorterm = nullptr;
  const char* kitty_window_id = nullptr;
  const char* tmux = nullptr;  // set inside tmux
  const char* term_program = nullptr;
  const char* vte_version = nullptr;
  // The process's own variables.
  static TerminalEnvironment of_process();
  // Inside tmux or screen, whose outer terminal the variables do not
  // describe.
  bool multiplexer() const;
};

// The queries: kitty keyboard flags, a kitty graphics query, the cell size
// in pixels, and the primary device attributes last, which every terminal
// answers, so that its answer ends the wait. A multiplexer gets no
// graphics query: tmux does not pass it on and takes its text for the
// pane's title.
std::string capability_queries(const TerminalEnvironment& environment);

struct ProbeAnswers {
  TerminalCapabilities capabilities;
  bool complete = false;  // the device attributes came back
  std::string rest;       // bytes that were no answer (keys typed meanwhile)
};

// Reads the answers out of what the terminal sent.
ProbeAnswers parse_probe_answers(std::string_view bytes);

// What the environment says: COLORTERM for true colour, TERM and
// KITTY_WINDOW_ID for the kitty protocols (not inside a multiplexer), and
// the terminal's name for its symbols: sextants in kitty, foot and
// WezTerm, which draw them themselves, quadrants in VTE terminals and
// Alacritty, half blocks elsewhere and inside a multiplexer, whose outer
// terminal is unknown.
void add_environment_hints(TerminalCapabilities& capabilities, const TerminalEnvironment& environment);

}  // namespace vortanex
