/*
 * Holds the table of displays and the small functions that turn DisplaySettings into a presenter
 * for each row. The command line draws names, help and key texts from the rows. A display left out
 * of the build keeps its row, with null in place of its functions.
 */
#include "app/display_table.h"

#include <unistd.h>

#include "platform/headless_presenter.h"
#include "platform/terminal/terminal_presenter.h"
#include "platform/window/window_presenter.h"
#include "platform/window_module_loader.h"

namespace vortanex {
namespace {

// A display that is not built in has no maker; the build says which are
// (VORTANEX_HAVE_...). The window is made by its module, which is loaded
// only when a window is asked about.
#if defined(VORTANEX_HAVE_TERMINAL)
std::unique_ptr<Presenter> make_terminal(const DisplaySettings& settings) {
  TerminalOptions options;
  options.symbols = settings.symbols;
  return make_terminal_presenter(options);
}
// An empty text means that the terminal can be used; otherwise it is the reason why not.
std::string terminal_problem() { return controlling_terminal_usable() ? std::string() : "no usable controlling terminal"; }
#else
// Null under the same names lets the table below compile unchanged in either build.
constexpr std::nullptr_t make_terminal = nullptr;
constexpr std::nullptr_t terminal_problem = nullptr;
#endif

#if defined(VORTANEX_HAVE_WINDOW)
std::unique_ptr<Presenter> make_window(const DisplaySettings& settings) {
  WindowOptions options;
  options.scale = settings.window_scale;
  return make_window_module_presenter(options);
}
std::string window_problem() { return window_module_display_problem(); }
#else
constexpr std::nullptr_t make_window = nullptr;
constexpr std::nullptr_t window_problem = nullptr;
#endif

std::unique_ptr<Presenter> make_headless(const DisplaySettings& settings) {
  // Without a terminal on standard input, -1 is passed in place of its descriptor.
  return make_headless_presenter(settings.stdin_is_terminal ? STDIN_FILENO : -1);
}

// The order carries meaning: later rows are preferred automatically, and headless comes first
// without a problem check.
const Display DISPLAYS[] = {
    {"headless", "headless (nowhere)", "headless", make_headless, nullptr, HEADLESS_KEY_HELP},
    {"terminal", "", "the terminal", make_terminal, terminal_problem, TERMINAL_KEY_HELP},
    {"window", "", "the window when a graphical display is available", make_window, window_problem,
     WINDOW_KEY_HELP},
};

}  // namespace

std::span<const Display> built_in_displays() { return DISPLAYS; }

std::vector<std::string_view> display_names() {
  std::vector<std::string_view> names;
  for (const Display& display : DISPLAYS) names.push_back(display.name);
  return names;
}

}  // namespace vortanex
