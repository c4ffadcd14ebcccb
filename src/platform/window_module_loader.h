#pragma once
// The program's side of the window module (platform/window/window_module.h):
// finds it from the program's own file, loads it the first time the window
// is asked about, and keeps it loaded. Only a run that chooses the window,
// or chooses automatically on a desktop, ever loads it, and so SDL.
#include <memory>
#include <string>

#include "platform/presenter.h"
#include "platform/window/window_module.h"

namespace vortanex {

struct WindowModuleLoad {
  const WindowModule* module = nullptr;
  std::string error;  // why there is none, naming the file
};

// The folder that holds the running program's file (/proc/self/exe, links
// resolved); empty when the system does not say.
std::string program_folder();

// Where the module of a program in `folder` lies: lib/vortanex/ beside a
// program in its build tree, else ${libdir}/vortanex/ of the installed
// layout (the path from ${bindir}, compiled in). Found from the program's
// file alone: neither the current folder nor the environment has a say.
// Empty, with `error` set, when neither has one.
std::string find_window_module(const std::string& folder, std::string& error);

// The module in `path`, loaded (for the life of the process) and checked:
// it must come from this program's build (same version and machine
// model). A module whose libraries are missing fails here, naming them.
WindowModuleLoad load_window_module(const std::string& path);

// The window display through the program's own module. The environment is
// looked at first: when it names no desktop the module is not loaded.
// The presenter is null when the module is not there.
std::string window_module_display_problem();
std::unique_ptr<Presenter> make_window_module_presenter(const WindowOptions& options);

}  // namespace vortanex
