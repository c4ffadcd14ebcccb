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

// A normal value (exponent field 1 to 0x7FFE, integer bit set): the fast
// path of every operation, which needs no normalising.
[[gnu::always_inline]] constexpr bool is_normal(SoftExtended x) {
  return x.biased_exponent() - 1u < soft_format::MAX_EXPONENT_FIELD - 1u && (x.significand >> 63) != 0;
}

// Both normal: the larger of the fields less one (0 wraps to the top)
// below 0x7FFE, and both integer bits set.
[[gnu::always_inline]] constexpr bool both_normal(SoftExtended a, SoftExtended b) {
  const unsigned below_a = a.biased_exponent() - 1u;
  const unsigned below_b = b.biased_exponent() - 1u;
  const unsigned larger = below_a > below_b ? below_a : below_b;
  return (larger < soft_format::MAX_EXPONENT_FIELD - 1u) & (((a.significand & b.significand) >> 63) != 0);
}

[[gnu::always_inline]] inline Unpacked unpack_normal(SoftExtended x) {
  return Unpacked{x.negative(), static_cast<int>(x.biased_exponent()) - soft_format::EXPONENT_BIAS, x.significand};
}

// A significand's value divided by 2^11, to 53 bits: a double that guesses
// where the exact integer arithmetic checks.
[[gnu::always_inline]] inline double approximate(std::uint64_t significand) {
  return static_cast<double>(static_cast<std::int64_t>(significand >> 11));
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

// The sign of the fast paths, as the bit of a sign_exponent: SIGN_BIT or 0.
constexpr std::uint32_t sign_bit(bool negative) { return negative ? soft_format::SIGN_BIT : 0u; }

inline SoftExtended signed_zero(bool negative) {
  return SoftExtended{0, static_cast<std::uint16_t>(negative ? soft_format::SIGN_BIT : 0)};
}

inline SoftExtended signed_infinity(bool negative) {
  SoftExtended result = soft_format::POSITIVE_INFINITY;
  if (negative) result.sign_exponent |= soft_format::SIGN_BIT;
  return result;
}

// The result of round_normalized outside the fields 1 to 0x7FFD: a
// denormal or zero below, the top field or an infinity above.
SoftExtended round_to_extended_outside(bool negative, int field, Wide significand);

// The rounding of a normalised 128-bit significand to its top 64 bits,
// nearest even, without a branch (the dropped bits of results follow no
// pattern a branch predictor could learn): the low word plus 2^63 - 1,
// plus one more when the kept part is odd, carries exactly when the
// dropped bits round up. The kept part wraps to 0 only from all ones.
struct RoundedWord {
  std::uint64_t kept;
  bool wrapped;
};

[[gnu::always_inline]] inline RoundedWord round_word(std::uint64_t high, std::uint64_t low) {
  const std::uint64_t bias = (soft_format::INTEGER_BIT - 1) + (high & 1);
  const std::uint64_t sum = low + bias;
  const std::uint64_t kept = high + (sum < low ? 1 : 0);
  return RoundedWord{kept, kept == 0};
}

// The same with a known dropped part: `up` tells whether it rounds up.
[[gnu::always_inline]] inline RoundedWord round_word_up(std::uint64_t high, bool up) {
  const std::uint64_t kept = high + (up ? 1 : 0);
  return RoundedWord{kept, kept == 0};
}

// Fields 1 to 0x7FFD, where a rounded significand stays normal, whether
// or not the rounding wraps it: one test for the fast paths.
constexpr bool inside_normal_range(int field) {
  return static_cast<unsigned>(field - 1) < soft_format::MAX_EXPONENT_FIELD - 2;
}

// A rounded significand with the exponent field of its top bit before the
// rounding, inside_normal_range: a wrap from all ones is 2^63 one field
// higher (rare, so a branch costs less than arithmetic). The sign as
// sign_bit gives it.
[[gnu::always_inline]] inline SoftExtended pack_rounded(std::uint32_t sign, int field, RoundedWord rounded) {
  std::uint64_t kept = rounded.kept;
  if (rounded.wrapped) [[unlikely]] {
    kept = soft_format::INTEGER_BIT;
    ++field;
  }
  return SoftExtended{kept, static_cast<std::uint16_t>(sign | static_cast<std::uint32_t>(field))};
}

// The one rounding of every result (round_words takes the significand as
// its two words). The exact value is significand x
// 2^(field - 16383 - 127), significand normalised (bit 127 set), or any
// value that differs from it only below the significand's lowest bits (a
// sticky bit). It is rounded to nearest even at 64 bits, or at the
// denormals' fixed scale 2^-16445 below the normal range; a magnitude that
// rounds to 2^16384 or more is an infinity (overflow masked).
// (The sign as sign_bit gives it.)
[[gnu::always_inline]] inline SoftExtended round_words(std::uint32_t sign, int field, std::uint64_t high,
                                                       std::uint64_t low) {
  if (inside_normal_range(field)) [[likely]] return pack_rounded(sign, field, round_word(high, low));
  return round_to_extended_outside(sign != 0, field, (Wide{high} << 64) | low);
}

[[gnu::always_inline]] inline SoftExtended round_normalized(bool negative, int field, Wide significand) {
  return round_words(sign_bit(negative), field, static_cast<std::uint64_t>(significand >> 64),
                     static_cast<std::uint64_t>(significand));
}

// The same for any non-zero significand: the value significand x
// 2^(exponent - 127).
inline SoftExtended round_to_extended(bool negative, int exponent, Wide significand) {
  const int shift = leading_zeros(significand);
  return round_normalized(negative, exponent - shift + soft_format::EXPONENT_BIAS, significand << shift);
}

// A significand with its top bit at 127 or 126, as a sum or a product of
// two normalised ones has: normalised with the field of its top bit, given
// that of bit 127.
[[gnu::always_inline]] inline SoftExtended round_top_two(std::uint32_t sign, int field, Wide significand) {
  // Without a branch: which of the two it is follows no pattern.
  auto high = static_cast<std::uint64_t>(significand >> 64);
  auto low = static_cast<std::uint64_t>(significand);
  const std::uint64_t low_top = (high >> 63) ^ 1;
  high = (high << low_top) | ((low >> 63) & low_top);
  low <<= low_top;
  return round_words(sign, field - static_cast<int>(low_top), high, low);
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
