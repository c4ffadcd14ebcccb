// A window module whose library is not there when it is loaded, as the
// real one is where SDL2 is not installed.
#include "platform/machine.h"
#include "platform/window/window_module.h"

extern "C" int vortanex_absent_library_answer();

namespace {

std::string no_problem() { return vortanex_absent_library_answer() == 42 ? "" : "?"; }

constexpr vortanex::WindowModule MODULE{VORTANEX_VERSION, sizeof(vortanex::Machine), sizeof(vortanex::WindowOptions),
                                        nullptr, &no_problem, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const vortanex::WindowModule* vortanex_window_module() {
  return &MODULE;
}
