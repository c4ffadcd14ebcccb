// A window module of another build of the program: another version, or
// the same version with another machine model (a module left from before
// a change to it), or a broken one whose entry gives no module.
#include "platform/machine.h"
#include "platform/window/window_module.h"

namespace {

[[maybe_unused]] constexpr vortanex::WindowModule MODULE{MODULE_VERSION, sizeof(vortanex::Machine) + MODULE_MACHINE_SIZE_CHANGE,
                                        sizeof(vortanex::WindowOptions), nullptr, nullptr, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const vortanex::WindowModule* vortanex_window_module() {
#if MODULE_ENTRY_GIVES_NOTHING
  return nullptr;
#else
  return &MODULE;
#endif
}
