#pragma once
// Picks the presenter from a table of displays (app/display_table.h holds
// the program's own); tests choose from stand-ins.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/presenter.h"
#include "platform/symbol_set.h"

namespace vortanex {

// What the command line tells the displays.
struct DisplaySettings {
  bool stdin_is_terminal = false;  // the headless display then reads keys from it
  int window_scale = 0;            // --scale: the window's whole-number scale, 0 to fit
  std::optional<SymbolSet> symbols;  // --symbols: the terminal's symbol set, none to choose
};

// One display the screen may be shown on: one row of the display table.
struct Display {
  std::string_view name;  // what --display takes
  // How --help lists it among the names ("headless (nowhere)"); empty: the name.
  std::string_view listed_as;
  // When the automatic choice takes it, for --help ("the window when a
  // graphical display is available"); empty: the automatic choice never does.
  std::string_view automatic_when;
  // Null when it is not built into this program.
  std::function<std::unique_ptr<Presenter>(const DisplaySettings&)> make;
  // Why it cannot be used here (naming what was tried), or empty when it
  // can; null: it always can.
  std::function<std::string()> problem;
  // Its own keys, for --help.
  std::string_view key_help;

  bool built_in() const { return static_cast<bool>(make); }
};

struct PresenterChoice {
  std::unique_ptr<Presenter> presenter;
  std::string error;  // why the named display cannot be used
};

// `name` empty: the automatic choice, which prefers the later rows: the
// last display of the table that it takes and that is usable here, else the
// table's first (which must always be usable). A named display that is not
// built in, or not usable here, is an error.
PresenterChoice choose_presenter(std::string_view name, std::span<const Display> displays,
                                 const DisplaySettings& settings);

}  // namespace vortanex
