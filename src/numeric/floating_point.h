#pragma once
#include <string_view>

namespace vortanex {

struct Machine;

// x87 control word of the whole run: invalid operation, zero divide and
// overflow unmasked; denormal, underflow and precision masked; 64-bit
// precision; round to nearest even; affine infinity.
inline constexpr unsigned FP_CONTROL_WORD = 0x1332;

// What the unit is actually given: the same precision and rounding fields,
// with every fault masked. The unmasked faults of FP_CONTROL_WORD are found
// by explicit tests of operands and results (division, square root, the
// store rule, integer conversion), which fire at the same operation with the
// same error; a hardware trap would arrive as a signal instead.
inline constexpr unsigned HARDWARE_CONTROL_WORD = 0x037F;
inline constexpr unsigned PRECISION_AND_ROUNDING_FIELDS = 0x0F00;
static_assert((HARDWARE_CONTROL_WORD & PRECISION_AND_ROUNDING_FIELDS) ==
              (FP_CONTROL_WORD & PRECISION_AND_ROUNDING_FIELDS));

enum class Arithmetic { hardware, software };

struct NumericState {
  Arithmetic arithmetic = Arithmetic::hardware;
  bool software_requested = false;  // NO87 was set
  bool initialised = false;
};

// The environment entry that asks for the software arithmetic.
inline constexpr std::string_view NO87_PREFIX = "NO87=";

// Scans the environment for NO87 (writing its message), selects the
// arithmetic and loads the control word. Returns false when the numeric
// start-up fails: the unit does not round to a 64-bit significand.
bool init_floating_point(NumericState& numeric, Machine& machine);
// Discards pending intermediates, clears the flags, loads the control word.
void reset_floating_point(NumericState& numeric);
// The very end of the run.
void shutdown_floating_point(NumericState& numeric);

}  // namespace vortanex
