#pragma once
// Widening to the software extended format: exact, as the unit's loads are.
#include <bit>
#include <cstdint>

#include "numeric/real_type.h"
#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

// The fields of an IEEE binary value: an infinity or a NaN has the
// exponent field all ones; a NaN is quieted on the way, as the unit does.
inline SoftExtended widen_binary(std::uint64_t bits, int fraction_bits, int exponent_bits) {
  const int bias = (1 << (exponent_bits - 1)) - 1;
  const bool negative = (bits >> (fraction_bits + exponent_bits)) != 0;
  const auto field = static_cast<int>((bits >> fraction_bits) & ((1u << exponent_bits) - 1));
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << fraction_bits) - 1);
  const std::uint16_t sign = negative ? soft_format::SIGN_BIT : 0;
  // The fraction's top bit lands just below the integer bit.
  const std::uint64_t aligned = fraction << (63 - fraction_bits);
  if (field == (1 << exponent_bits) - 1) {
    const std::uint64_t nan_bits = fraction != 0 ? soft_format::QUIET_BIT : 0;
    return SoftExtended{soft_format::INTEGER_BIT | nan_bits | aligned,
                        static_cast<std::uint16_t>(sign | soft_format::MAX_EXPONENT_FIELD)};
  }
  if (field == 0) {
    if (fraction == 0) return signed_zero(negative);
    // A subnormal: fraction x 2^(1 - bias - fraction_bits), normal here.
    const int shift = std::countl_zero(aligned);
    const int exponent = 1 - bias - shift;
    return SoftExtended{aligned << shift,
                        static_cast<std::uint16_t>(sign | (exponent + soft_format::EXPONENT_BIAS))};
  }
  return SoftExtended{soft_format::INTEGER_BIT | aligned,
                      static_cast<std::uint16_t>(sign | (field - bias + soft_format::EXPONENT_BIAS))};
}

}  // namespace soft_parts

namespace soft {
// Exact (a signaling NaN is quieted, as the unit's load does).
[[gnu::always_inline]] inline SoftExtended widen(Real value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t field = (bits >> 23) & 0xFFu;
  if (field - 1u < 0xFEu) [[likely]] {
    // A normal Real: its integer bit (set where the exponent's lowest bit
    // was) and fraction at the top, the exponent above them shifted out; its
    // exponent rebiased.
    return SoftExtended{std::uint64_t{bits | 0x800000u} << 40,
                        static_cast<std::uint16_t>(((bits >> 16) & soft_format::SIGN_BIT) + field +
                                                   (soft_format::EXPONENT_BIAS - 127))};
  }
  return soft_parts::widen_binary(bits, 23, 8);
}
inline SoftExtended widen(double value) {
  return soft_parts::widen_binary(std::bit_cast<std::uint64_t>(value), 52, 11);
}
}  // namespace soft
}  // namespace vortanex
