// The window module's entry: the only symbol it exports (the rest of the
// window presenter, and its copy of the machine model's pieces it uses,
// stay inside).
#include "platform/window/window_module.h"

#include "platform/machine.h"

namespace {

constexpr vortanex::WindowModule WINDOW_MODULE{
    VORTANEX_VERSION,
    sizeof(vortanex::Machine),
    sizeof(vortanex::WindowOptions),
    &vortanex::share_end_request,
    &vortanex::graphical_display_problem,
    &vortanex::make_window_presenter,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const vortanex::WindowModule* vortanex_window_module() {
  return &WINDOW_MODULE;
}
