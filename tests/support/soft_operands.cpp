#include "support/soft_operands.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vortanex::testing {
namespace {

constexpr std::uint64_t J = std::uint64_t{1} << 63;  // the integer bit
constexpr std::uint16_t BIAS = 0x3FFF;
constexpr std::uint16_t NEG = 0x8000;
constexpr std::uint64_t ALL = ~std::uint64_t{0};

// value x 2^exponent with value's bits given as a significand.
constexpr SoftExtended power(int exponent, std::uint64_t significand = J) {
  return extended(static_cast<std::uint16_t>(BIAS + exponent), significand);
}
constexpr SoftExtended negative(SoftExtended x) {
  x.sign_exponent |= NEG;
  return x;
}

constexpr std::array EDGE_VALUES = {
    // Zeros and the denormal range.
    extended(0, 0), extended(NEG, 0),
    extended(0, 1), extended(NEG, 1), extended(0, 2), extended(0, 3),
    extended(0, J - 1), extended(NEG, J - 1), extended(0, J >> 1),
    // Pseudo-denormals (the integer bit set in field 0): operands the
    // unit takes as the normal of the same value.
    extended(0, J), extended(NEG, J | 12345), extended(0, ALL),
    // The smallest normals.
    extended(1, J), extended(NEG | 1, J), extended(1, J | 1), extended(2, J),
    // Around 1.
    power(0), negative(power(0)), power(0, J | 1), power(0, ALL), power(-1), power(-1, ALL),
    power(0, J | (J >> 1)), power(1, J | (J >> 1)), power(1), power(2),
    power(0, 0xAAAAAAAAAAAAAAABu), negative(power(-2, 0xCCCCCCCCCCCCCCCDu)),
    // Ties at 64 bits when added to 1: half a unit, and one and a half.
    power(-64), power(-63, J | (J >> 1)), negative(power(-64)), power(-65),
    // The largest values.
    extended(0x7FFE, ALL), extended(NEG | 0x7FFE, ALL), extended(0x7FFE, J), power(8191),
    power(-8191), power(-8223),
    // Infinities, NaNs, the indefinite NaN.
    extended(0x7FFF, J), extended(NEG | 0x7FFF, J),
    extended(0x7FFF, 0xC000000000000000u), extended(NEG | 0x7FFF, 0xC000000000001234u),
    extended(0x7FFF, 0xC000000000001234u), extended(0x7FFF, 0x8000000000000001u),
    extended(NEG | 0x7FFF, 0x8000000000005678u), extended(0x7FFF, ALL),
    // Unsupported: unnormals, a pseudo-zero, a pseudo-infinity, a pseudo-NaN.
    extended(BIAS, J >> 1), extended(NEG | 1, 1), extended(BIAS, 0), extended(0x7FFF, 0),
    extended(0x7FFF, 0x4000000000000001u), extended(NEG | 0x7FFE, J - 1),
    // The Real store: the largest Real, 2^128 - 2^103 (the overflow
    // threshold) and its neighbours, 2^128; the smallest normal and
    // subnormal, half of it and just around.
    power(127, 0xFFFFFF0000000000u), power(127, 0xFFFFFF8000000000u),
    negative(power(127, 0xFFFFFF8000000000u)), power(127, 0xFFFFFF7FFFFFFFFFu),
    power(127, 0xFFFFFF8000000001u), negative(power(127, 0xFFFFFF7FFFFFFFFFu)), power(128),
    power(-126), power(-127, ALL), power(-149), negative(power(-149)), power(-150),
    power(-150, J | 1), negative(power(-150, J | 1)), power(-151, ALL), power(-150, J | (J >> 1)),
    power(-149, J | (J >> 1)), power(-140, J | (J >> 1)),
    // Real ties: 1 + 2^-24 (to even, down) and 1 + 3 x 2^-24 (up).
    power(0, J | (J >> 24)), power(0, J | (J >> 23) | (J >> 24)),
    // The integer conversions.
    power(-1, J), power(1, 0xA000000000000000u), power(14, 0xFFFF000000000000u),
    negative(power(15, 0x8001000000000000u)), negative(power(15, 0x8001800000000000u)),
    power(30, 0xFFFFFFFF00000000u), negative(power(31, 0x8000000080000000u)),
    negative(power(31, 0x8000000100000000u)), power(62), power(63), negative(power(63)), power(64),
    // Doubles' edges, 10^-9 and 10^30 as Reals, the gravitational constant.
    power(1023, ALL << 11), power(-1022), power(-1074), power(-1075), power(-30, 0x89705F4136B4A597u),
    power(99, 0xC9F2C9CD04674EDFu), power(5, 0x9DE9E64DF22EF2D2u),
};

}  // namespace

std::string describe(SoftExtended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%c%04x:%016llx", x.negative() ? '-' : '+', x.biased_exponent(),
                static_cast<unsigned long long>(x.significand));
  return text;
}

std::span<const SoftExtended> edge_values() { return EDGE_VALUES; }

SoftExtended SoftOperandSource::normal(int low_field, int high_field) {
  const auto field = static_cast<std::uint16_t>(low_field + static_cast<int>(pick(high_field - low_field + 1)));
  return extended(static_cast<std::uint16_t>(field | (coin() ? NEG : 0)), J | bits());
}

std::uint64_t SoftOperandSource::sparse_significand() {
  std::uint64_t significand = J;
  const int count = static_cast<int>(pick(6));
  for (int k = 0; k < count; ++k) significand |= std::uint64_t{1} << pick(63);
  return significand;
}

SoftExtended SoftOperandSource::program_value() {
  if (coin()) {
    float value;
    do {
      value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    } while (!std::isfinite(value));
    return soft::widen(value);
  }
  const double significand = 1.0 + static_cast<double>(bits() >> 12) * 0x1p-52;
  const int exponent = static_cast<int>(pick(161)) - 80;
  return soft::widen((coin() ? -1.0 : 1.0) * std::ldexp(significand, exponent));
}

SoftExtended SoftOperandSource::any() {
  switch (pick(12)) {
    case 0:
      return extended(static_cast<std::uint16_t>(bits()), bits());  // any encoding at all
    case 1:
      return EDGE_VALUES[pick(EDGE_VALUES.size())];
    case 2:
    case 3:
      return program_value();
    case 4:
      return normal(1, 0x7FFE);  // the whole range
    case 5:
      return normal(1, 160);  // the denormal border
    case 6:
      return normal(0x7FFE - 160, 0x7FFE);  // the overflow border
    case 7:
      return extended(static_cast<std::uint16_t>(coin() ? NEG : 0), bits() >> pick(64));  // denormals
    case 8: {
      SoftExtended x = normal(BIAS - 70, BIAS + 70);
      x.significand = sparse_significand();
      return x;
    }
    default:
      return normal(BIAS - 70, BIAS + 70);  // where sums cancel and round
  }
}

SoftExtended SoftOperandSource::addend_for(SoftExtended a) {
  if (pick(8) == 0) return any();
  // 64 apart, all of the smaller operand falls just below the larger's
  // last bit.
  const int distance = pick(8) == 0 ? 64 : static_cast<int>(pick(80));
  const int field = static_cast<int>(a.biased_exponent()) - distance;
  const std::uint16_t sign = coin() ? NEG : 0;
  if (field < 1) return extended(sign, bits() >> 1);
  std::uint64_t significand = J | bits();
  switch (pick(4)) {
    case 0:
      if (distance >= 1 && distance <= 63) {
        // The bits that fall below a's last one are exactly one half.
        significand = J | ((bits() << distance) & ~J) | (std::uint64_t{1} << (distance - 1));
      } else if (distance >= 64) {
        // All of it falls below: half a unit, or a little more that only
        // the sticky bit remembers.
        significand = J | (coin() ? 0 : bits() >> (1 + pick(63)));
      }
      break;
    case 1:
      significand = a.significand ^ (bits() >> (1 + pick(63)));  // close to a: cancellation
      break;
    case 2:
      significand = sparse_significand();
      break;
    default:
      break;
  }
  return extended(static_cast<std::uint16_t>(sign | field), significand);
}

void SoftOperandSource::product_pair(SoftExtended& a, SoftExtended& b) {
  // Odd numbers of 33 and 31 or 32 bits: a 64- or 65-bit product, which in
  // the 65-bit case is an exact tie at 64 bits.
  const std::uint64_t left = (std::uint64_t{1} << 32) | (bits() & 0xFFFFFFFFu) | 1;
  const int right_bits = coin() ? 31 : 32;
  const std::uint64_t right = (std::uint64_t{1} << (right_bits - 1)) | (bits() >> (65 - right_bits)) | 1;
  int low = BIAS - 70;
  int high = BIAS + 70;
  switch (pick(3)) {
    case 0:  // the product in the denormal range
      low = 1;
      high = 8300;
      break;
    case 1:  // or near overflow
      low = 0x7FFE - 8300;
      high = 0x7FFE;
      break;
    default:
      break;
  }
  a = normal(low, high);
  b = normal(low, high);
  if (pick(4) != 0) {
    a.significand = left << 31;
    b.significand = right << (64 - right_bits);
  }
  if (pick(4) == 0) b.significand = sparse_significand();
}

void SoftOperandSource::quotient_pair(SoftExtended& a, SoftExtended& b) {
  a = any();
  b = pick(3) == 0 ? any() : normal(1, 0x7FFE);
  if (coin()) {
    // A divisor with few bits: exact quotients, and ties once they are
    // scaled into the denormal range.
    b.significand = sparse_significand();
    const int field = static_cast<int>(pick(3)) == 0 ? static_cast<int>(pick(200)) + 1
                                                     : static_cast<int>(BIAS + 16383 - pick(200));
    if (field < 0x7FFF) b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & NEG) | field);
  }
}

SoftExtended SoftOperandSource::near_square() {
  // r^2, or about (r + u/2)^2 = r^2 + r u (u the last place of r, whose
  // root lies near a half-way point between two 64-bit values), then moved
  // a few units of its own last place.
  SoftExtended root = normal(BIAS - 8000, BIAS + 8000);
  root.sign_exponent &= 0x7FFF;
  SoftExtended square = soft::multiply(root, root);
  if (coin()) {
    const SoftExtended unit = extended(static_cast<std::uint16_t>(root.biased_exponent() - 63), J);
    square = soft::add(square, soft::multiply(root, unit));
  }
  const auto steps = static_cast<std::int64_t>(pick(7)) - 3;
  square.significand += static_cast<std::uint64_t>(steps);
  square.significand |= J;
  return square;
}

SoftExtended SoftOperandSource::store_value() {
  const std::uint16_t sign = coin() ? NEG : 0;
  switch (pick(5)) {
    case 0: {  // 2^128 - 2^103 and a few units around it
      const auto steps = static_cast<std::int64_t>(pick(9)) - 4;
      return extended(static_cast<std::uint16_t>(sign | (BIAS + 127)),
                      0xFFFFFF8000000000u + static_cast<std::uint64_t>(steps));
    }
    case 1: {  // a tie between two Reals, or a unit either side
      const int exponent = static_cast<int>(pick(254)) - 126;
      const auto steps = static_cast<std::int64_t>(pick(3)) - 1;
      const std::uint64_t significand = (J | (bits() & (ALL << 40))) | (std::uint64_t{1} << 39);
      return extended(static_cast<std::uint16_t>(sign | (BIAS + exponent)),
                      significand + static_cast<std::uint64_t>(steps));
    }
    case 2: {  // in the subnormal range, ties at its coarser steps included
      const int exponent = -150 - static_cast<int>(pick(30)) + 25;
      std::uint64_t significand = J | bits();
      if (coin()) {
        // The value's bits from 2^exponent down to 2^-149 are kept; the one
        // below them set and the rest clear make a tie.
        const int kept = exponent + 150;
        if (kept > 0 && kept < 64) {
          significand = (significand & (ALL << (64 - kept))) | (std::uint64_t{1} << (63 - kept));
        }
      }
      return extended(static_cast<std::uint16_t>(sign | (BIAS + exponent)), significand);
    }
    case 3:
      return normal(BIAS - 160, BIAS + 130);
    default:
      return program_value();
  }
}

SoftExtended SoftOperandSource::integer_value() {
  const double centres[] = {0, 32767, -32768, 2147483647.0, -2147483648.0, 1e5, -1e9};
  const double fractions[] = {0, 0.25, 0.5, 0.75, 0x1p-20, 0.5 - 0x1p-30, 0.5 + 0x1p-30};
  const double whole = static_cast<double>(static_cast<int>(pick(9)) - 4);
  const double fraction = fractions[pick(std::size(fractions))];
  SoftExtended x = soft::widen(centres[pick(std::size(centres))] + whole + (coin() ? fraction : -fraction));
  if (coin() && x.biased_exponent() != 0) x.significand ^= bits() >> (40 + pick(24));  // below a double's bits
  return x;
}

}  // namespace vortanex::testing
