#pragma once
// What the window module hands the program. The window presenter and its
// libraries (SDL2, libX11 and the ~50 libraries SDL2 brings: sound, D-Bus,
// Wayland...) are a module of their own that the program loads only when
// the window is chosen (platform/window_module_loader.h); this header is
// the whole of what the two share, and includes no SDL.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/end_request.h"
#include "platform/presenter.h"
#include "platform/window/window_presenter.h"

namespace vortanex {

struct WindowModule {
  // The program uses only a module of its own build: the same version and
  // the same machine model.
  const char* version;
  std::size_t machine_size;
  std::size_t options_size;
  // The module's copy of the machine model's pieces keeps no state but the
  // end request (platform/end_request.h); the program hands over its own
  // before anything else is called.
  void (*share_end_request)(EndRequestWatch& program_watch);
  // graphical_display_problem and make_window_presenter.
  std::string (*display_problem)();
  std::unique_ptr<Presenter> (*make_presenter)(const WindowOptions& options);
};

// The module's one exported symbol, a C function that returns its table.
inline constexpr char WINDOW_MODULE_ENTRY[] = "vortanex_window_module";
using WindowModuleEntry = const WindowModule* (*)();

// The module's file, in the build tree and when installed.
inline constexpr char WINDOW_MODULE_FILE[] = "window.so";

}  // namespace vortanex
