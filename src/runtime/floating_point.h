#pragma once

namespace vortanex {

struct Process;

// x87 control word of the whole run: invalid operation, zero divide and
// overflow unmasked; denormal, underflow and precision masked; 64-bit
// precision; round to nearest even; affine infinity. Faults are found by
// explicit tests of operands and results, which gives the same behaviour.
inline constexpr unsigned FP_CONTROL_WORD = 0x1332;

enum class Arithmetic { hardware, software };

struct NumericState {
  Arithmetic arithmetic = Arithmetic::hardware;
  bool software_requested = false;  // NO87 was set
  bool initialised = false;
};

// Scans the environment for NO87 (writing its message), selects the
// arithmetic and loads the control word. Returns false when the numeric
// start-up fails.
bool init_floating_point(Process& process);
// Discards pending intermediates, clears the flags, loads the control word.
void reset_floating_point(Process& process);
// The very end of the run.
void shutdown_floating_point(Process& process);

}  // namespace vortanex
