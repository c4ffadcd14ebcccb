/*
 * Supplies the factories for the displays compiled into the program and the matching key help.
 * Nothing starts here: each lambda keeps its settings by value and runs only when the presenter
 * choice calls it. A display whose macro is undefined leaves its maker empty, which
 * PresenterMaker::compiled_in() reports as absent.
 */
#include "app/built_in_presenters.h"

#include <unistd.h>

#include "platform/headless_presenter.h"

#if defined(VORTANEX_HAVE_TERMINAL) && __has_include("platform/terminal/terminal_presenter.h")
#include "platform/terminal/terminal_presenter.h"
#define VORTANEX_TERMINAL_PRESENTER 1
#endif
#if defined(VORTANEX_HAVE_WINDOW)
#include "platform/window/window_presenter.h"
#include "platform/window_module_loader.h"
#define VORTANEX_WINDOW_PRESENTER 1
#endif

namespace vortanex {

PresenterMakers built_in_presenters(bool stdin_is_terminal, [[maybe_unused]] int window_scale,
                                    [[maybe_unused]] std::optional<SymbolSet> symbols) {
  PresenterMakers makers;
  makers.headless = [stdin_is_terminal] { return make_headless_presenter(stdin_is_terminal ? STDIN_FILENO : -1); };
#ifdef VORTANEX_WINDOW_PRESENTER
  // Through the window module, loaded only when a window is asked about.
  makers.window.problem = [] { return window_module_display_problem(); };
  makers.window.make = [window_scale] {
    WindowOptions options;
    options.scale = window_scale;
    return make_window_module_presenter(options);
  };
#endif
#ifdef VORTANEX_TERMINAL_PRESENTER
  // Only `available` is set here, so a refusal uses the chooser's fixed wording, while the
  // window's `problem` supplies its own reason.
  makers.terminal.available = [] { return controlling_terminal_usable(); };
  makers.terminal.make = [symbols] {
    TerminalOptions options;
    options.symbols = symbols;
    return make_terminal_presenter(options);
  };
#endif
  return makers;
}

std::vector<std::string_view> built_in_key_help() {
  std::vector<std::string_view> sections;
#ifdef VORTANEX_WINDOW_PRESENTER
  sections.push_back(WINDOW_KEY_HELP);
#endif
#ifdef VORTANEX_TERMINAL_PRESENTER
  sections.push_back(TERMINAL_KEY_HELP);
#endif
  // Headless depends on no macro, so the list has at least this section.
  sections.push_back(HEADLESS_KEY_HELP);
  return sections;
}

}  // namespace vortanex
