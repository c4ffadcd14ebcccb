// Conversion from the software extended format to 16- and 32-bit integers.
#include <cstdint>
#include <limits>

#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex::soft {
namespace {

// Rounds to the nearest integer, ties to even, then tests the rounded value
// against the integer's range: outside it, or an infinity or a NaN, is an
// invalid operation, "Overflow".
template <typename Integer>
Integer round_to_integer(SoftExtended x) {
  const SoftClass x_class = classify(x);
  if (x_class == SoftClass::zero) return 0;
  if (x_class != SoftClass::finite) [[unlikely]] raise_runtime_error(error::OVERFLOW);
  const soft_parts::Unpacked u = soft_parts::unpack(x);
  // A magnitude of 2^62 or more is beyond every range tested here.
  if (u.exponent >= 62) [[unlikely]] raise_runtime_error(error::OVERFLOW);
  std::int64_t magnitude = 0;
  if (u.exponent >= -1) {
    // value = significand / 2^(63 - exponent): 1 to 64 fraction bits.
    const int dropped = 63 - u.exponent;
    const soft_parts::Wide significand = u.significand;
    const auto whole = static_cast<std::uint64_t>(significand >> dropped);
    const soft_parts::Wide half = soft_parts::Wide{1} << (dropped - 1);
    const soft_parts::Wide rest = significand & ((half << 1) - 1);
    magnitude = static_cast<std::int64_t>(whole + (soft_parts::rounds_up(rest, half, (whole & 1) != 0) ? 1 : 0));
  }  // below 1/2 it rounds to 0
  const std::int64_t rounded = u.negative ? -magnitude : magnitude;
  if (rounded < std::numeric_limits<Integer>::min() || rounded > std::numeric_limits<Integer>::max())
      [[unlikely]] {
    raise_runtime_error(error::OVERFLOW);
  }
  return static_cast<Integer>(rounded);
}

}  // namespace

std::int16_t real_to_integer(SoftExtended x) { return round_to_integer<std::int16_t>(x); }
std::int32_t real_to_integer32(SoftExtended x) { return round_to_integer<std::int32_t>(x); }

}  // namespace vortanex::soft
