#include "numeric/floating_point.h"

#include <algorithm>
#include <cfenv>
#include <string>
#include <string_view>

#include "platform/machine.h"
#if VORTANEX_HAS_X87
#include "numeric/x87_unit.h"
#endif

namespace vortanex {
namespace {

// The message of NO87: its value without leading blanks (code 32 only).
std::string_view no87_message(std::string_view value) {
  const std::size_t start = value.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : value.substr(start);
}

Arithmetic selected_arithmetic(const NumericState& numeric) {
  if (numeric.software_requested) return Arithmetic::no87;
  if (!VORTANEX_HAS_X87 && numeric.without_no87 == Arithmetic::hardware) return Arithmetic::software;
  return numeric.without_no87;
}

}  // namespace

VectorLanes widest_vector_lanes() {
#if defined(__x86_64__)
  // The eight-lane step uses the 512-bit forms of the AVX2 instructions,
  // with masks and the conversions between doubles and integers.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw")) {
    return VectorLanes::eight;
  }
  if (__builtin_cpu_supports("avx2")) return VectorLanes::four;
#endif
  return VectorLanes::two;
}

bool init_floating_point(NumericState& numeric, Machine& machine) {
  numeric.software_requested = false;
  numeric.startup_message.clear();
  for (const std::string& entry : machine.environment.entries) {
    const std::string_view text = entry;
    if (!text.starts_with(NO87_PREFIX)) continue;
    numeric.startup_message = no87_message(text.substr(NO87_PREFIX.size()));
    numeric.software_requested = true;
    break;
  }
  numeric.arithmetic = selected_arithmetic(numeric);
  numeric.lanes = std::min(widest_vector_lanes(), numeric.widest_lanes_allowed);
  reset_floating_point(numeric);
#if VORTANEX_HAS_X87
  // Only a run on the unit depends on its precision.
  if (numeric.arithmetic == Arithmetic::hardware && !x87::keeps_64_bit_significand()) return false;
#endif
  numeric.initialised = true;
  return true;
}

void reset_floating_point(NumericState& numeric) {
  // Intermediates live only inside one expression, so none is pending here.
  // Round-to-nearest serves the conversions of Reals on every arithmetic.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
#if VORTANEX_HAS_X87
  x87::load_control_word(x87::HARDWARE_CONTROL_WORD);
#endif
  (void)numeric;
}

void shutdown_floating_point(NumericState& numeric) {
  std::feclearexcept(FE_ALL_EXCEPT);
  numeric.initialised = false;
}

}  // namespace vortanex
