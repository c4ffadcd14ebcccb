/*
 * Chooses one presenter from the makers it is handed. A display asked for by name either comes up
 * or yields an error text, with no fallback, while the automatic choice passes silently over what
 * does not work and ends at headless. Both paths ask the maker whether it can be used before
 * calling make().
 */
#include "app/presenter_choice.h"

namespace vortanex {
namespace {

bool usable(const PresenterMaker& maker) {
  if (!maker.compiled_in()) return false;
  // `problem` takes precedence over `available`; a maker with neither is taken as usable.
  if (maker.problem) return maker.problem().empty();
  return !maker.available || maker.available();
}

PresenterChoice named(const PresenterMaker& maker, const char* name, const char* missing) {
  PresenterChoice choice;
  if (!maker.compiled_in()) {
    choice.error = std::string("the ") + name + " display is not built into this program";
  } else if (const std::string problem = maker.problem ? maker.problem() : std::string(); !problem.empty()) {
    choice.error = std::string("the ") + name + " display cannot be used here: " + problem;
  } else if (!maker.problem && maker.available && !maker.available()) {
    choice.error = std::string("the ") + name + " display cannot be used here: " + missing;
  } else {
    choice.presenter = maker.make();
    // The checks above can pass and the start still fail, so an empty result gets its own message.
    if (!choice.presenter) choice.error = std::string("the ") + name + " display failed to start";
  }
  return choice;
}

}  // namespace

PresenterChoice choose_presenter(DisplayChoice choice, const PresenterMakers& makers) {
  switch (choice) {
    case DisplayChoice::window:
      return named(makers.window, "window", "no graphical display");
    case DisplayChoice::terminal:
      return named(makers.terminal, "terminal", "no usable controlling terminal");
    case DisplayChoice::headless:
      return PresenterChoice{makers.headless(), {}};
    case DisplayChoice::automatic:
      break;
  }
  // The order is the preference. A maker that passes usable() but returns nothing gives way to the
  // next.
  for (const PresenterMaker* maker : {&makers.window, &makers.terminal}) {
    if (!usable(*maker)) continue;
    if (std::unique_ptr<Presenter> presenter = maker->make()) return PresenterChoice{std::move(presenter), {}};
  }
  return PresenterChoice{makers.headless(), {}};
}

}  // namespace vortanex
