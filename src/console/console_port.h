#pragma once
#include "runtime/console_port.h"

namespace vortanex {

// The console's operations that the run-time calls (teletype.h,
// screen_modes.h) as the one table, for the owner of the run to hand over.
const ConsolePort& console_operations();

}  // namespace vortanex
