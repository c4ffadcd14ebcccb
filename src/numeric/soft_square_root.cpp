// The correctly rounded square root in the software extended format: the
// integer root of a 128-bit radicand, found exactly, and its remainder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "numeric/soft_square_root.h"

namespace vortanex {
namespace soft_parts {

std::optional<SoftExtended> special_square_root(SoftExtended x, SoftClass x_class) {
  switch (x_class) {
    case SoftClass::finite:
    case SoftClass::infinity:
      // The unit's path tests "below zero" first; -infinity is.
      if (x.negative()) [[unlikely]] raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
      if (x_class == SoftClass::infinity) return x;
      return std::nullopt;
    case SoftClass::zero:
      return x;
    case SoftClass::quiet_nan:
    case SoftClass::signaling_nan:
      x.significand |= soft_format::QUIET_BIT;
      return x;
    case SoftClass::unsupported:
      break;
  }
  return soft_format::INDEFINITE;
}

namespace {

// floor(sqrt(n)) for n in [2^126, 2^128), and n minus its square. A double
// gives the first 50-odd bits; one correction from the exact remainder, in
// double as well, brings it within one; exact tests settle it. The doubles
// only guess: every answer is checked in integers.
struct IntegerRoot {
  std::uint64_t root;
  Wide remainder;
};

IntegerRoot integer_root(Wide n) {
  const double estimate = std::sqrt(std::ldexp(static_cast<double>(static_cast<std::uint64_t>(n >> 64)), 64));
  std::uint64_t root = estimate >= 0x1p64 ? std::numeric_limits<std::uint64_t>::max()
                                          : static_cast<std::uint64_t>(estimate);
  // The estimate is within about 2^12 of the root, so n - root^2 is below
  // 2^78 in magnitude: its top bits, as a double, give the correction.
  const auto difference = static_cast<SignedWide>(n - Wide{root} * root);
  const double correction =
      std::ldexp(static_cast<double>(static_cast<std::int64_t>(difference >> 32)), 32) /
      (2.0 * static_cast<double>(root));
  const double corrected = static_cast<double>(root) + correction;
  root = corrected >= 0x1p64 ? std::numeric_limits<std::uint64_t>::max()
                             : static_cast<std::uint64_t>(std::max(corrected, 0x1p63));
  for (;;) {
    const Wide square = Wide{root} * root;
    if (square > n) {
      --root;
      continue;
    }
    const Wide remainder = n - square;
    // (root + 1)^2 = root^2 + 2 root + 1 <= n: one more.
    if (remainder > 2 * Wide{root}) {
      ++root;
      continue;
    }
    return IntegerRoot{root, remainder};
  }
}

}  // namespace
}  // namespace soft_parts

SoftExtended soft::square_root(SoftExtended x) {
  const SoftClass x_class = classify(x);
  if (x_class != SoftClass::finite || x.negative()) [[unlikely]] {
    return *soft_parts::special_square_root(x, x_class);
  }
  const soft_parts::Radicand r = soft_parts::radicand_of(x);
  const soft_parts::IntegerRoot root = soft_parts::integer_root(r.radicand);
  // The root's fraction is at least half iff n >= (root + 1/2)^2, that is
  // remainder > root (never equal: the square of a half is not an integer);
  // it is non-zero iff the remainder is.
  const unsigned half_bit = root.remainder > root.root ? 2 : 0;
  const unsigned sticky_bit = root.remainder != 0 ? 1 : 0;
  const soft_parts::Wide root_bits = (soft_parts::Wide{root.root} << 2) | half_bit | sticky_bit;
  // root_bits / 4 x 2^half_exponent = root_bits x 2^(half_exponent + 125 - 127).
  return soft_parts::round_to_extended(false, r.half_exponent + 125, root_bits);
}

}  // namespace vortanex
