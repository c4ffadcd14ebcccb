#include "numeric/floating_point.h"

#include <cfenv>
#include <limits>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace vortanex {
namespace {

void load_control_word(unsigned word) {
#if defined(__x86_64__) || defined(__i386__)
  const unsigned short control = static_cast<unsigned short>(word);
  asm volatile("fldcw %0" : : "m"(control));
#else
  (void)word;
#endif
}

// The unit really keeps 64 significand bits and rounds to nearest: 1 + 2^-63
// survives, and 1 + 2^-64 (a tie) goes to the even neighbour, 1. Volatile
// keeps the compiler from working this out at build time.
bool unit_has_extended_precision() {
  static_assert(std::numeric_limits<long double>::digits == 64);
  volatile long double one = 1.0L;
  volatile long double last_bit = 0x1p-63L;
  volatile long double half_bit = 0x1p-64L;
  const long double kept = (one + last_bit) - one;
  const long double tie = (one + half_bit) - one;
  return kept == last_bit && tie == 0.0L;
}

// The message of NO87: its value without leading blanks (code 32 only).
std::string_view no87_message(std::string_view value) {
  const std::size_t start = value.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view{} : value.substr(start);
}

}  // namespace

bool init_floating_point(NumericState& numeric, Machine& machine) {
  numeric.software_requested = false;
  for (const std::string& entry : machine.environment.entries) {
    const std::string_view text = entry;
    if (!text.starts_with(NO87_PREFIX)) continue;
    const std::string_view message = no87_message(text.substr(NO87_PREFIX.size()));
    if (!message.empty()) {
      machine.streams.write(message);
      machine.streams.write("\r\n");
    }
    numeric.software_requested = true;
    break;
  }
  // The software arithmetic is not built yet: a request for it keeps only
  // its message, and the unit does the work either way.
  numeric.arithmetic = Arithmetic::hardware;
  reset_floating_point(numeric);
  if (!unit_has_extended_precision()) return false;
  numeric.initialised = true;
  return true;
}

void reset_floating_point(NumericState& numeric) {
  // Intermediates live only inside one expression, so none is pending here.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::fesetround(FE_TONEAREST);
  load_control_word(HARDWARE_CONTROL_WORD);
  (void)numeric;
}

void shutdown_floating_point(NumericState& numeric) {
  std::feclearexcept(FE_ALL_EXCEPT);
  numeric.initialised = false;
}

}  // namespace vortanex
