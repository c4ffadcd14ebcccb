#pragma once
// Addition and subtraction in the software extended format. Inline for
// two normal operands; the rest (zeros, denormals, infinities, NaNs) out
// of line.
#include <utility>

#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex {
namespace soft_parts {

// x + y for non-zero finite values.
inline SoftExtended add_finite(Unpacked x, Unpacked y) {
  if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
    std::swap(x, y);
  }
  // x is the larger magnitude. Both significands sit one bit below the top
  // of 128, with 63 bits of room below them; the smaller is aligned to the
  // larger, and what falls off the end leaves a sticky bit, far enough below
  // the rounding position that the difference still rounds right.
  const Wide larger = Wide{x.significand} << 63;
  Wide smaller = Wide{y.significand} << 63;
  const int distance = x.exponent - y.exponent;
  if (distance >= 127) {
    smaller = 1;
  } else if (distance > 0) {
    const bool lost = (smaller & ((Wide{1} << distance) - 1)) != 0;
    smaller = (smaller >> distance) | (lost ? 1 : 0);
  }
  if (x.negative == y.negative) {
    return round_top_two(x.negative, x.exponent + 1 + soft_format::EXPONENT_BIAS, larger + smaller);
  }
  const Wide difference = larger - smaller;
  if (difference == 0) return signed_zero(false);  // exact cancellation gives +0
  return round_to_extended(x.negative, x.exponent + 1, difference);
}

// a + b with b's sign taken as `b_negative`, when either is not normal.
SoftExtended add_other(SoftExtended a, SoftExtended b, bool b_negative);

// The smaller significand shifted right by `distance` (at least 1) below
// the larger one's: the part that overlaps it, and the 64 bits below it,
// the lowest of which also stands for anything shifted out further.
struct Aligned {
  std::uint64_t overlap;
  std::uint64_t below;
};

inline Aligned align(std::uint64_t significand, unsigned distance) {
  if (distance < 64) return Aligned{significand >> distance, significand << (64 - distance)};
  if (distance == 64) return Aligned{0, significand};
  if (distance < 128) {
    const bool lost = (significand << (128 - distance)) != 0;
    return Aligned{0, (significand >> (distance - 64)) | (lost ? 1 : 0)};
  }
  return Aligned{0, 1};
}

// The same as add_finite for two normal values, in 64-bit words and with
// few branches (the signs and sizes of a program's operands follow no
// pattern a branch predictor could learn).
inline SoftExtended add_normal(SoftExtended a, SoftExtended b, bool b_negative) {
  using namespace soft_format;
  const bool swap = b.biased_exponent() > a.biased_exponent() ||
                    (b.biased_exponent() == a.biased_exponent() && b.significand > a.significand);
  const std::uint64_t larger = swap ? b.significand : a.significand;
  const std::uint64_t smaller = swap ? a.significand : b.significand;
  unsigned field = swap ? b.biased_exponent() : a.biased_exponent();
  const unsigned distance = field - (swap ? a.biased_exponent() : b.biased_exponent());
  const bool negative = swap ? b_negative : a.negative();
  const Aligned part = distance == 0 ? Aligned{smaller, 0} : align(smaller, distance);
  std::uint64_t kept;
  std::uint64_t rest;
  if (a.negative() == b_negative) {
    kept = larger + part.overlap;
    rest = part.below;
    const bool carry = kept < larger;  // one more bit goes
    rest = carry ? (kept << 63) | (rest >> 1) | (rest & 1) : rest;
    kept = carry ? (kept >> 1) | INTEGER_BIT : kept;
    field += carry ? 1 : 0;
  } else {
    // larger:0 - overlap:below, exact but for the sticky bit, which lies
    // far enough below the rounding position.
    kept = larger - part.overlap - (part.below != 0 ? 1 : 0);
    rest = -part.below;
    if (kept == 0 && rest == 0) return signed_zero(false);  // exact cancellation gives +0
    const int shift = kept != 0 ? std::countl_zero(kept) : 64 + std::countl_zero(rest);
    if (shift >= 64) {
      kept = rest << (shift - 64);
      rest = 0;
    } else if (shift > 0) {
      kept = (kept << shift) | (rest >> (64 - shift));
      rest <<= shift;
    }
    if (static_cast<int>(field) <= shift) {  // below the normal range
      Unpacked y = unpack_normal(b);
      y.negative = b_negative;
      return add_finite(unpack_normal(a), y);
    }
    field -= static_cast<unsigned>(shift);
  }
  const bool up = rounds_up(rest, INTEGER_BIT, (kept & 1) != 0);
  kept += up ? 1 : 0;
  if (kept == 0) {  // rounded up from all ones
    kept = INTEGER_BIT;
    ++field;
  }
  if (field >= MAX_EXPONENT_FIELD) [[unlikely]] return signed_infinity(negative);
  return SoftExtended{kept, static_cast<std::uint16_t>((negative ? SIGN_BIT : 0) | field)};
}

inline SoftExtended add_with_sign(SoftExtended a, SoftExtended b, bool b_negative) {
  if (is_normal(a) && is_normal(b)) [[likely]] return add_normal(a, b, b_negative);
  return add_other(a, b, b_negative);
}

}  // namespace soft_parts

namespace soft {
// Rounded once to 64 bits, to nearest even; an exact zero sum is +0 unless
// both are -0; infinities of opposite signs give the indefinite NaN.
inline SoftExtended add(SoftExtended a, SoftExtended b) { return soft_parts::add_with_sign(a, b, b.negative()); }
// A NaN b is passed on with its own sign, as the unit does.
inline SoftExtended subtract(SoftExtended a, SoftExtended b) {
  return soft_parts::add_with_sign(a, b, !b.negative());
}
}  // namespace soft
}  // namespace vortanex
