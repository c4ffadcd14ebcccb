/*
 * Finds the shared library that holds the window display, loads it and checks that it matches this
 * program before anything in it is used. Both public display functions go through one cached load
 * result, which carries either the module's function table or the reason there is none. The path
 * runs from the program's own folder to a candidate file, then to the loaded and checked module.
 */
#include "platform/window_module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "platform/desktop_display.h"
#include "platform/end_request.h"
#include "platform/machine.h"
#include "platform/quoted_name.h"

namespace vortanex {
namespace {

// stat follows links, so a link to a regular file counts, while a folder or a dangling link does
// not.
bool is_file(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// dlerror clears its message as it returns it, so this must directly follow the failed call and be
// asked once.
std::string last_load_error() {
  const char* reason = ::dlerror();
  return reason != nullptr ? reason : "unknown reason";
}

// The static's initialiser runs once, on the first call. A failure is kept too: a module put in
// place later is not noticed by this process.
const WindowModuleLoad& program_window_module() {
  static const WindowModuleLoad load = [] {
    std::string error;
    const std::string folder = program_folder();
    if (folder.empty()) return WindowModuleLoad{nullptr, "the program cannot tell where its own file is"};
    const std::string path = find_window_module(folder, error);
    return path.empty() ? WindowModuleLoad{nullptr, error} : load_window_module(path);
  }();
  return load;
}

}  // namespace

std::string program_folder() {
  std::array<char, 4096> target{};
  const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size() - 1);
  // readlink writes no terminating zero, so the path is built from the returned length.
  if (length <= 0) return {};
  const std::string path(target.data(), static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  // "/usr/bin/x" gives "/usr/bin"; for "/x" the slash itself is kept, giving "/" and not an empty
  // string, which would mean failure.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string find_window_module(const std::string& folder, std::string& error) {
  // The program's folder has its links resolved, so ".." can be taken
  // away by the letter.
  const auto in_folder = [&folder](const char* subfolder) {
    return (std::filesystem::path(folder) / subfolder / WINDOW_MODULE_FILE).lexically_normal().string();
  };
  const std::array<std::string, 2> candidates{in_folder(VORTANEX_BUILT_MODULE_FOLDER),
                                              in_folder(VORTANEX_INSTALLED_MODULE_FOLDER)};
  for (const std::string& candidate : candidates) {
    if (is_file(candidate)) return candidate;
  }
  error = "its module is missing (looked for " + quoted_name(candidates[0]) + " and " + quoted_name(candidates[1]) + ")";
  return {};
}

WindowModuleLoad load_window_module(const std::string& path) {
  // RTLD_NOW resolves every function at once, so a missing one fails here and not in mid-run.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return {nullptr, "its module cannot be loaded: " + last_load_error()};
  const auto entry = reinterpret_cast<WindowModuleEntry>(::dlsym(handle, WINDOW_MODULE_ENTRY));
  if (entry == nullptr) {
    ::dlclose(handle);
    return {nullptr, quoted_name(path) + " is not a window module"};
  }
  const WindowModule* module = entry();
  std::string refusal;
  // The null tests come first because the later branches read through these pointers.
  if (module == nullptr || module->version == nullptr) {
    refusal = quoted_name(path) + " is not a window module (its entry gives no module)";
  } else if (std::string(module->version) != VORTANEX_VERSION) {
    refusal = quoted_name(path) + " is the window module of version " + quoted_name(module->version) +
              " (this program is " +
              VORTANEX_VERSION + ")";
  } else if (module->machine_size != sizeof(Machine) || module->options_size != sizeof(WindowOptions)) {
    refusal = quoted_name(path) + " is the window module of another build of this version";
  }
  // The refusal owns its text, so it outlives the module's version string once the library is
  // closed.
  if (!refusal.empty()) {
    ::dlclose(handle);
    return {nullptr, refusal};
  }
  module->share_end_request(end_request_watch());
  // Never unloaded: the presenter it made may outlive any owner of the
  // handle, and its code is what the presenter runs.
  return {module, {}};
}

std::string window_module_display_problem() {
  if (std::string missing = missing_desktop_problem(); !missing.empty()) return missing;
  const WindowModuleLoad& load = program_window_module();
  return load.module != nullptr ? load.module->display_problem() : load.error;
}

// Null carries no reason; window_module_display_problem gives it from the same cached load.
std::unique_ptr<Presenter> make_window_module_presenter(const WindowOptions& options) {
  const WindowModuleLoad& load = program_window_module();
  return load.module != nullptr ? load.module->make_presenter(options) : nullptr;
}

}  // namespace vortanex
