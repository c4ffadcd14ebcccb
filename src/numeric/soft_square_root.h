#pragma once
// What the two square roots of the software arithmetic share: the special
// operands and the faults, and the operand written as an even power of two
// times a 127- or 128-bit integer. For their own files only.
#include <cstdint>
#include <optional>

#include "numeric/soft_extended.h"
#include "numeric/soft_extended_parts.h"

namespace vortanex::soft_parts {

// x = radicand x 2^(2 * half_exponent), radicand in [2^126, 2^128), so that
// its root has exactly 64 bits.
struct Radicand {
  Wide radicand;
  int half_exponent;
  std::uint64_t significand;  // x's own, normalised
  int shift;                  // radicand = significand << shift (63 or 64)
};

// The result for a zero, infinite, NaN or unsupported operand (nothing for
// a positive finite one); a value below zero raises "Illegal function call".
std::optional<SoftExtended> special_square_root(SoftExtended x, SoftClass x_class);

inline Radicand radicand_of(SoftExtended x) {
  const Unpacked u = unpack(x);
  // x = significand x 2^(exponent - 63); the shift makes the rest even.
  const int power = u.exponent - 63;
  const int shift = (power & 1) != 0 ? 63 : 64;
  return Radicand{Wide{u.significand} << shift, (power - shift) / 2, u.significand, shift};
}

}  // namespace vortanex::soft_parts
