// A window module of another build of the program: another version, or
// the same version with another machine model (a module left from before
// a change to it).
#include "platform/machine.h"
#include "platform/window/window_module.h"

namespace {

constexpr vortanex::WindowModule MODULE{MODULE_VERSION, sizeof(vortanex::Machine) + MODULE_MACHINE_SIZE_CHANGE,
                                        sizeof(vortanex::WindowOptions), nullptr, nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const vortanex::WindowModule* vortanex_window_module() {
  return &MODULE;
}
