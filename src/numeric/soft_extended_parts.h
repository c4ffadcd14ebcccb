#pragma once
// What the software operations share: a finite value taken apart, the one
// rounding every result goes through, and the unit's choice among NaN
// operands. For the operations' own files only.
#include <bit>
#include <cstdint>
#include <optional>

#include "numeric/soft_extended.h"

namespace vortanex::soft_parts {

// 128-bit integers hold significand products and quotients exactly
// (__extension__: the compilers have them, the standard does not).
__extension__ typedef unsigned __int128 Wide;
__extension__ typedef __int128 SignedWide;

// A non-zero finite value as significand x 2^(exponent - 63), the
// significand normalised (bit 63 set): denormals and pseudo-denormals alike.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

inline Unpacked unpack(SoftExtended x) {
  // Exponent fields 0 and 1 have the same scale; field 0 lacks the
  // integer bit (or, in a pseudo-denormal, has it anyway).
  const unsigned field = x.biased_exponent();
  int exponent = static_cast<int>(field == 0 ? 1 : field) - soft_format::EXPONENT_BIAS;
  const int shift = std::countl_zero(x.significand);
  exponent -= shift;
  return Unpacked{x.negative(), exponent, x.significand << shift};
}

inline int leading_zeros(Wide value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

// True when the dropped bits `rest`, of which `half` is the top one, round
// the kept part up: above half way, or half way and the kept part odd.
template <typename Bits>
constexpr bool rounds_up(Bits rest, Bits half, bool kept_odd) {
  return rest > half || (rest == half && kept_odd);
}

inline SoftExtended signed_zero(bool negative) {
  return SoftExtended{0, static_cast<std::uint16_t>(negative ? soft_format::SIGN_BIT : 0)};
}

inline SoftExtended signed_infinity(bool negative) {
  SoftExtended result = soft_format::POSITIVE_INFINITY;
  if (negative) result.sign_exponent |= soft_format::SIGN_BIT;
  return result;
}

// The one rounding of every result: the exact value significand x
// 2^(exponent - 127), or any value that differs from it only below the
// significand's lowest bits (a sticky bit), rounded to nearest even at 64
// bits, or at the denormals' fixed scale 2^-16445 below the normal range.
// A magnitude that rounds to 2^16384 or more is an infinity (overflow
// masked). The significand must not be 0.
inline SoftExtended round_to_extended(bool negative, int exponent, Wide significand) {
  using namespace soft_format;
  const int shift = leading_zeros(significand);
  significand <<= shift;
  int field = exponent - shift + EXPONENT_BIAS;
  const std::uint16_t sign = negative ? SIGN_BIT : 0;
  std::uint64_t kept;
  if (field >= 1) {
    kept = static_cast<std::uint64_t>(significand >> 64);
    const auto rest = static_cast<std::uint64_t>(significand);
    if (rounds_up(rest, INTEGER_BIT, (kept & 1) != 0) && ++kept == 0) {
      kept = INTEGER_BIT;
      ++field;
    }
    if (field >= static_cast<int>(MAX_EXPONENT_FIELD)) return signed_infinity(negative);
    return SoftExtended{kept, static_cast<std::uint16_t>(sign | field)};
  }
  // Denormal: 1 - field more bits go.
  const int dropped = 64 + 1 - field;
  if (dropped > 128) return signed_zero(negative);  // below half the smallest denormal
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

// A finite non-zero value written again in its canonical encoding, as an
// operation with an exact result gives it (a pseudo-denormal becomes the
// normal of the same value).
inline SoftExtended canonical(SoftExtended x, bool negative) {
  const Unpacked u = unpack(x);
  return round_to_extended(negative, u.exponent, Wide{u.significand} << 64);
}

constexpr bool is_nan(SoftClass c) { return c == SoftClass::quiet_nan || c == SoftClass::signaling_nan; }

// The result of an operation with at least one NaN operand and no
// unsupported one: a quiet NaN beats a signaling one, then the larger
// significand, then the positive sign; the choice is quieted.
inline SoftExtended propagate_nan(SoftExtended a, SoftClass class_a, SoftExtended b, SoftClass class_b) {
  SoftExtended chosen = a;
  if (!is_nan(class_a)) {
    chosen = b;
  } else if (is_nan(class_b)) {
    if (class_a != class_b) {
      chosen = class_a == SoftClass::quiet_nan ? a : b;
    } else if (a.significand != b.significand) {
      chosen = a.significand > b.significand ? a : b;
    } else {
      chosen = a.negative() ? b : a;
    }
  }
  chosen.significand |= soft_format::QUIET_BIT;
  return chosen;
}

// The first rules for two operands, before their values count: an
// unsupported encoding gives the indefinite NaN, then a NaN operand is
// passed on. Nothing when neither applies.
inline std::optional<SoftExtended> invalid_or_nan(SoftExtended a, SoftClass class_a, SoftExtended b,
                                                  SoftClass class_b) {
  if (class_a == SoftClass::unsupported || class_b == SoftClass::unsupported) return soft_format::INDEFINITE;
  if (is_nan(class_a) || is_nan(class_b)) return propagate_nan(a, class_a, b, class_b);
  return std::nullopt;
}

}  // namespace vortanex::soft_parts
