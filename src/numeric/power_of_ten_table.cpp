#include "numeric/power_of_ten_table.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace vortanex {
namespace {

// An unsigned integer of up to 1280 bits, enough for 10^320 and for the
// scaled dividend of its reciprocal. Only used in constant evaluation.
struct BigUnsigned {
  static constexpr int LIMBS = 40;
  std::array<std::uint32_t, LIMBS> limbs{};  // least significant first

  constexpr void multiply_by(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }
  constexpr bool bit(int index) const {
    return index >= 0 && ((limbs[static_cast<std::size_t>(index / 32)] >> (index % 32)) & 1U) != 0;
  }
  constexpr int bit_length() const {
    for (int i = LIMBS * 32 - 1; i >= 0; --i) {
      if (bit(i)) return i + 1;
    }
    return 0;
  }
  constexpr bool any_bit_below(int index) const {
    for (int i = 0; i < index; ++i) {
      if (bit(i)) return true;
    }
    return false;
  }
  // Bits [low, low + 64) as a number.
  constexpr std::uint64_t bits_from(int low) const {
    std::uint64_t result = 0;
    for (int i = 63; i >= 0; --i) result = (result << 1) | (bit(low + i) ? 1U : 0U);
    return result;
  }
  constexpr bool at_least(const BigUnsigned& other) const {
    for (int i = LIMBS - 1; i >= 0; --i) {
      const auto index = static_cast<std::size_t>(i);
      if (limbs[index] != other.limbs[index]) return limbs[index] > other.limbs[index];
    }
    return true;
  }
  constexpr void subtract(const BigUnsigned& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      const std::uint64_t difference = std::uint64_t{limbs[i]} - other.limbs[i] - borrow;
      limbs[i] = static_cast<std::uint32_t>(difference);
      borrow = (difference >> 32) & 1U;
    }
  }
  constexpr void double_it() { multiply_by(2); }
  constexpr bool is_zero() const { return bit_length() == 0; }

  static constexpr BigUnsigned power(std::uint32_t base, int exponent) {
    BigUnsigned result;
    result.limbs[0] = 1;
    for (int i = 0; i < exponent; ++i) result.multiply_by(base);
    return result;
  }
};

// significand x 2^exponent, exact in the extended format: the significand
// shifted up until its top bit is the integer bit. Every power here is a
// normal value.
constexpr SoftExtended scaled(std::uint64_t significand, int exponent) {
  const int shift = std::countl_zero(significand);
  return SoftExtended{significand << shift,
                      static_cast<std::uint16_t>(soft_format::EXPONENT_BIAS + 63 - shift + exponent)};
}

// Rounds the 64 leading bits `top` to nearest, ties to even, given the bit
// after them and whether anything below that is set; the result is
// significand x 2^exponent.
constexpr SoftExtended round_to_extended(std::uint64_t top, bool round_bit, bool sticky, int exponent) {
  if (round_bit && (sticky || (top & 1U) != 0)) {
    ++top;
    if (top == 0) {  // carried out of 64 bits
      top = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return scaled(top, exponent);
}

constexpr SoftExtended nearest_power_of_ten(int k) {
  const BigUnsigned power = BigUnsigned::power(10, k);
  const int length = power.bit_length();
  if (length <= 64) return scaled(power.bits_from(0), 0);
  const int low = length - 64;
  return round_to_extended(power.bits_from(low), power.bit(low - 1), power.any_bit_below(low - 1), low);
}

// 1 / 10^k: long division of 2^(length + 65) by 10^k gives a 66-bit
// quotient; its two low bits and the remainder decide the rounding.
constexpr SoftExtended nearest_reciprocal_power_of_ten(int k) {
  const BigUnsigned divisor = BigUnsigned::power(10, k);
  const int length = divisor.bit_length();
  BigUnsigned remainder = BigUnsigned::power(2, length);
  std::uint64_t quotient_high = 0;  // quotient bits 65..2
  bool round_bit = false;
  bool sticky = false;
  for (int bit = 65; bit >= 0; --bit) {
    const bool one = remainder.at_least(divisor);
    if (one) remainder.subtract(divisor);
    if (bit >= 2) {
      quotient_high = (quotient_high << 1) | (one ? 1U : 0U);
    } else if (bit == 1) {
      round_bit = one;
    } else {
      sticky = one;
    }
    remainder.double_it();
  }
  sticky = sticky || !remainder.is_zero();
  return round_to_extended(quotient_high, round_bit, sticky, 2 - (length + 65));
}

template <int K>
inline constexpr SoftExtended TEN_TO = nearest_power_of_ten(K);
template <int K>
inline constexpr SoftExtended TEN_TO_MINUS = nearest_reciprocal_power_of_ten(K);

template <int STEP, std::size_t... D>
constexpr std::array<SoftExtended, sizeof...(D)> positives(std::index_sequence<D...>) {
  return {TEN_TO<STEP * static_cast<int>(D + 1)>...};
}
template <int STEP, std::size_t... D>
constexpr std::array<SoftExtended, sizeof...(D)> negatives(std::index_sequence<D...>) {
  return {TEN_TO_MINUS<STEP * static_cast<int>(D + 1)>...};
}

constexpr PowerOfTenTable POSITIVE{positives<1>(std::make_index_sequence<7>()),
                                   positives<8>(std::make_index_sequence<7>()),
                                   positives<64>(std::make_index_sequence<5>())};
constexpr PowerOfTenTable NEGATIVE{negatives<1>(std::make_index_sequence<7>()),
                                   negatives<8>(std::make_index_sequence<7>()),
                                   negatives<64>(std::make_index_sequence<5>())};

// Powers that fit in 64 bits come out exactly.
static_assert(TEN_TO<1> == SoftExtended{0xA000000000000000u, soft_format::EXPONENT_BIAS + 3});
static_assert(TEN_TO<16> == SoftExtended{0x8E1BC9BF04000000u, soft_format::EXPONENT_BIAS + 53});

}  // namespace

const PowerOfTenTable& positive_powers_of_ten() { return POSITIVE; }
const PowerOfTenTable& negative_powers_of_ten() { return NEGATIVE; }

}  // namespace vortanex
