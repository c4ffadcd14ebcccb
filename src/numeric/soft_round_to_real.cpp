// The stores' general case: one rounding to an IEEE binary format,
// subnormals, infinities and NaNs included.
#include "numeric/soft_round_to_real.h"

#include <bit>
#include <cstdint>

namespace vortanex::soft_parts {
namespace {

// An IEEE binary format of at most 64 bits.
struct BinaryFormat {
  int fraction_bits;
  int exponent_bits;

  constexpr int bias() const { return (1 << (exponent_bits - 1)) - 1; }
  constexpr std::uint64_t exponent_field() const {
    return ((std::uint64_t{1} << exponent_bits) - 1) << fraction_bits;
  }
  constexpr std::uint64_t sign_bit() const { return std::uint64_t{1} << (fraction_bits + exponent_bits); }
};

constexpr BinaryFormat SINGLE{23, 8};
constexpr BinaryFormat DOUBLE{52, 11};

// The bit pattern the unit's store gives: one rounding to nearest even,
// subnormals included; an overflow is an infinity; a NaN keeps the top bits
// of its significand, quieted; an unsupported encoding is the format's
// indefinite NaN.
std::uint64_t narrow(SoftExtended x, BinaryFormat format) {
  const std::uint64_t sign = x.negative() ? format.sign_bit() : 0;
  const std::uint64_t quiet = std::uint64_t{1} << (format.fraction_bits - 1);
  switch (classify(x)) {
    case SoftClass::zero:
      return sign;
    case SoftClass::infinity:
      return sign | format.exponent_field();
    case SoftClass::quiet_nan:
    case SoftClass::signaling_nan: {
      const std::uint64_t fraction = (x.significand & ~soft_format::INTEGER_BIT) >> (63 - format.fraction_bits);
      return sign | format.exponent_field() | quiet | fraction;
    }
    case SoftClass::unsupported:
      return format.sign_bit() | format.exponent_field() | quiet;
    case SoftClass::finite:
      break;
  }
  const Unpacked u = unpack(x);
  // The exponent of the kept bits' integer position: the value's own, or
  // the smallest normal one for a subnormal result, whose lowest kept bit
  // has the fixed weight 2^(1 - bias - fraction_bits).
  int exponent = u.exponent >= 1 - format.bias() ? u.exponent : 1 - format.bias();
  // At least 63 - fraction_bits bits go (more for a subnormal).
  const int dropped = exponent - u.exponent + 63 - format.fraction_bits;
  std::uint64_t kept;
  if (dropped > 64) {
    kept = 0;
  } else if (dropped == 64) {
    kept = u.significand > soft_format::INTEGER_BIT ? 1 : 0;  // half way goes to the even 0
  } else {
    kept = u.significand >> dropped;
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const std::uint64_t rest = u.significand & ((half << 1) - 1);
    if (rounds_up(rest, half, (kept & 1) != 0)) ++kept;
  }
  // A carry out of the top raises the exponent (the bit it pushes out is 0).
  if (kept >> (format.fraction_bits + 1) != 0) {
    kept >>= 1;
    ++exponent;
  }
  const std::uint64_t integer_bit = std::uint64_t{1} << format.fraction_bits;
  if (kept < integer_bit) return sign | kept;  // subnormal, or 0
  const int field = exponent + format.bias();
  if (field >= (1 << format.exponent_bits) - 1) return sign | format.exponent_field();
  return sign | (static_cast<std::uint64_t>(field) << format.fraction_bits) | (kept - integer_bit);
}

Real single_of(std::uint64_t bits) { return std::bit_cast<Real>(static_cast<std::uint32_t>(bits)); }

}  // namespace

Real round_to_real_other(SoftExtended x) {
  const std::uint64_t bits = narrow(x, SINGLE);
  if ((bits & SINGLE.exponent_field()) == SINGLE.exponent_field()) raise_runtime_error(error::OVERFLOW);
  return single_of(bits);
}

Real round_to_real_other_no87(SoftExtended x) {
  const Real stored = round_to_real_other(x);
  // Below 2^-149 (the smallest subnormal) is 0, and a zero is +0.
  if (stored == 0 || x.biased_exponent() < soft_format::EXPONENT_BIAS - 149) return 0.0f;
  return stored;
}

}  // namespace vortanex::soft_parts

double vortanex::soft::round_to_double(SoftExtended x) {
  return std::bit_cast<double>(soft_parts::narrow(x, soft_parts::DOUBLE));
}
