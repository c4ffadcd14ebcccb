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

  PictureMethod picture_method() const {
    if (kitty_graphics) return PictureMethod::kitty;
    if (sixel) return PictureMethod::sixel;
    return PictureMethod::symbols;
  }
};

// The queries: kitty keyboard flags, a kitty graphics query, the cell size
// in pixels, and the primary device attributes last, which every terminal
// answers, so that its answer ends the wait.
inline constexpr std::string_view CAPABILITY_QUERIES =
    "\x1b[?u\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c";

struct ProbeAnswers {
  TerminalCapabilities capabilities;
  bool complete = false;  // the device attributes came back
  std::string rest;       // bytes that were no answer (keys typed meanwhile)
};

// Reads the answers out of what the terminal sent.
ProbeAnswers parse_probe_answers(std::string_view bytes);

// What the environment says: COLORTERM for true colour, TERM and
// KITTY_WINDOW_ID for the kitty protocols.
void add_environment_hints(TerminalCapabilities& capabilities, const char* term, const char* colorterm,
                           const char* kitty_window_id);

}  // namespace vortanex
