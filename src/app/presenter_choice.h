#pragma once
// Picks the presenter. The terminal and window presenters are compiled in
// only where their libraries are; the program's main supplies what is
// there, so this choice stays testable with stand-ins.
#include <functional>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "platform/presenter.h"

namespace vortanex {

struct PresenterMaker {
  // Empty when the presenter is not compiled in.
  std::function<bool()> available;  // e.g. a graphical display is there
  std::function<std::unique_ptr<Presenter>()> make;
  // Why it cannot be used here (naming what was tried), or empty when it
  // can; asked instead of `available` when given.
  std::function<std::string()> problem;
  bool compiled_in() const { return static_cast<bool>(make); }
};

struct PresenterMakers {
  PresenterMaker window;
  PresenterMaker terminal;
  std::function<std::unique_ptr<Presenter>()> headless;
};

struct PresenterChoice {
  std::unique_ptr<Presenter> presenter;
  std::string error;  // why the named display cannot be used
};

// automatic: the window when a graphical display is available, else the
// terminal when the controlling terminal is usable, else headless. A named
// display that is not compiled in, or not available, is an error.
PresenterChoice choose_presenter(DisplayChoice choice, const PresenterMakers& makers);

}  // namespace vortanex
