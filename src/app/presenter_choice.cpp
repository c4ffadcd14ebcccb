/*
 * Finds the display to use and makes its presenter. A display asked for by name either works or
 * yields an error text; with no name, unusable rows are passed over in silence and the first row
 * is the fallback, so the table must not be empty.
 */
#include "app/presenter_choice.h"

namespace vortanex {
namespace {

std::string problem_of(const Display& display) { return display.problem ? display.problem() : std::string(); }

PresenterChoice named(const Display& display, const DisplaySettings& settings) {
  const std::string the = "the " + std::string(display.name) + " display ";
  PresenterChoice choice;
  if (!display.built_in()) {
    choice.error = the + "is not built into this program";
  } else if (const std::string problem = problem_of(display); !problem.empty()) {
    choice.error = the + "cannot be used here: " + problem;
  } else {
    choice.presenter = display.make(settings);
    if (!choice.presenter) choice.error = the + "failed to start";
  }
  return choice;
}

}  // namespace

PresenterChoice choose_presenter(std::string_view name, std::span<const Display> displays,
                                 const DisplaySettings& settings) {
  if (!name.empty()) {
    for (const Display& display : displays) {
      if (display.name == name) return named(display, settings);
    }
    return PresenterChoice{nullptr, "the " + std::string(name) + " display is not built into this program"};
  }
  // Runs from the last row down and stops short of the first: with three rows it tries 2, then 1.
  for (auto row = displays.rbegin(); row + 1 < displays.rend(); ++row) {
    const Display& display = *row;
    if (display.automatic_when.empty() || !display.built_in() || !problem_of(display).empty()) continue;
    // A display that fails to start gives null, and the search goes on to the row before it.
    if (std::unique_ptr<Presenter> presenter = display.make(settings)) return PresenterChoice{std::move(presenter), {}};
  }
  return named(displays.front(), settings);
}

}  // namespace vortanex
