#pragma once
#include <string>
#include <string_view>

#include "numeric/host_machine.h"

namespace vortanex {

struct Machine;

// The arithmetic of the intermediates (arithmetic_choice.h gives each its
// number type): the x87 unit itself, its bit-exact software twin, or the
// software arithmetic of NO87 with its own square root and stores.
enum class Arithmetic { hardware, software, no87 };

// What a run uses without NO87: the unit where there is one, the x87-exact
// software elsewhere.
inline constexpr Arithmetic HOST_ARITHMETIC = VORTANEX_HAS_X87 ? Arithmetic::hardware : Arithmetic::software;

// How many doubles the processor computes side by side in the certified
// step: two (SSE2 on x86-64, NEON on 64-bit ARM, and the baseline of every
// other machine), four (AVX2) or eight (AVX-512). The results are the same
// in every width.
enum class VectorLanes { two, four, eight };

constexpr int lane_count(VectorLanes lanes) {
  return lanes == VectorLanes::eight ? 8 : lanes == VectorLanes::four ? 4 : 2;
}

// The widest lanes this processor has.
VectorLanes widest_vector_lanes();

struct NumericState {
  // The arithmetic in use, chosen by init_floating_point.
  Arithmetic arithmetic = HOST_ARITHMETIC;
  // What init_floating_point chooses when NO87 is not set. A test hook: a
  // test on x86-64 sets Arithmetic::software before start-up to run on the
  // x87-exact software. Without the unit, hardware means software.
  Arithmetic without_no87 = HOST_ARITHMETIC;
  // The lanes of the certified step, chosen by init_floating_point: the
  // widest the processor has, up to `widest_lanes_allowed` (a test hook,
  // to run the narrower widths on a processor that has wider ones).
  VectorLanes lanes = VectorLanes::two;
  VectorLanes widest_lanes_allowed = VectorLanes::eight;
  bool software_requested = false;  // NO87 was set
  // What start-up writes for NO87 (its value without the leading blanks;
  // the line end is added where it is written); empty for none.
  std::string startup_message;
  bool initialised = false;
};

// The environment entry that asks for the software arithmetic.
inline constexpr std::string_view NO87_PREFIX = "NO87=";

// Scans the environment for NO87 (taking its message, which start-up then
// writes where the console's output goes), selects the
// arithmetic and, on the unit, loads the control word. Returns false when
// the numeric start-up fails: the unit, chosen, does not round to a 64-bit
// significand.
bool init_floating_point(NumericState& numeric, Machine& machine);
// Discards pending intermediates, clears the flags, sets round-to-nearest
// and loads the unit's control word where there is a unit.
void reset_floating_point(NumericState& numeric);
// The very end of the run.
void shutdown_floating_point(NumericState& numeric);

}  // namespace vortanex
