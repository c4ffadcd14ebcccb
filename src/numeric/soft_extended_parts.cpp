#include "numeric/soft_extended_parts.h"

namespace vortanex::soft_parts {

SoftExtended round_to_extended_outside(bool negative, int field, Wide significand) {
  using namespace soft_format;
  if (field >= 1) {
    // The top field: the rounding may carry it to an infinity (overflow
    // masked).
    const RoundedWord rounded =
        round_word(static_cast<std::uint64_t>(significand >> 64), static_cast<std::uint64_t>(significand));
    if (rounded.wrapped || field >= static_cast<int>(MAX_EXPONENT_FIELD)) return signed_infinity(negative);
    return SoftExtended{rounded.kept, static_cast<std::uint16_t>(sign_bit(negative) | static_cast<std::uint32_t>(field))};
  }
  const std::uint16_t sign = negative ? SIGN_BIT : 0;
  // A denormal: the significand (normalised, bit 127 set) loses 1 - field
  // bits more than a normal one.
  const int dropped = 64 + 1 - field;
  if (dropped > 128) return signed_zero(negative);  // below half the smallest denormal
  std::uint64_t kept;
  if (dropped == 128) {
    // Only the top bit is left to decide: half way rounds to the even 0.
    kept = significand > (Wide{1} << 127) ? 1 : 0;
  } else {
    kept = static_cast<std::uint64_t>(significand >> dropped);
    const Wide half = Wide{1} << (dropped - 1);
    const Wide rest = significand & ((half << 1) - 1);
    if (rounds_up(rest, half, (kept & 1) != 0)) ++kept;
  }
  // Rounding up may reach the smallest normal, whose exponent field is 1.
  const unsigned result_field = (kept & INTEGER_BIT) != 0 ? 1 : 0;
  return SoftExtended{kept, static_cast<std::uint16_t>(sign | result_field)};
}

}  // namespace vortanex::soft_parts
