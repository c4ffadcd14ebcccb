// A window module that tells which end request its own copy of the
// machine model sees: display_problem() gives end_requested().
#include <string>

#include "platform/end_request.h"
#include "platform/machine.h"
#include "platform/window/window_module.h"

namespace {

std::string end_request_seen() { return std::to_string(vortanex::end_requested()); }

constexpr vortanex::WindowModule MODULE{VORTANEX_VERSION, sizeof(vortanex::Machine), sizeof(vortanex::WindowOptions),
                                        &vortanex::share_end_request, &end_request_seen, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const vortanex::WindowModule* vortanex_window_module() {
  return &MODULE;
}
