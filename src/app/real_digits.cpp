#include "app/real_digits.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace vortanex {
namespace {

__extension__ typedef unsigned __int128 u128;  // NOLINT: the exact products need 128 bits

constexpr int DIGITS = 9;
constexpr std::uint64_t LOWEST_NINE = 100'000'000;    // 10^8
constexpr std::uint64_t PAST_NINE = 1'000'000'000;   // 10^9

// The powers a float needs: 5^0 to 5^55 (below 2^128), 10^0 to 10^31.
template <unsigned BASE, int COUNT>
struct Powers {
  u128 value[COUNT];
  constexpr Powers() : value() {
    u128 power = 1;
    for (int k = 0; k < COUNT; ++k) {
      value[k] = power;
      power *= BASE;
    }
  }
};
constexpr Powers<5, 56> FIVES;
constexpr Powers<10, 32> TENS;

// The exact quotient numerator / 2^shift (shift >= 0), rounded to nearest,
// ties to even; the numerator is high * 2^64 + low, 192 bits at most.
std::uint64_t shifted_to_nearest(u128 high, std::uint64_t low, int shift) {
  // value = high * 2^64 + low; the result fits in 64 bits.
  if (shift == 0) return low;
  u128 quotient;
  bool above_half;
  bool at_half;
  if (shift < 64) {
    quotient = (high << (64 - shift)) | (low >> shift);
    const std::uint64_t rest = low & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    above_half = rest > half;
    at_half = rest == half;
  } else {
    const int s = shift - 64;  // shift of high, below it low
    quotient = s >= 128 ? 0 : high >> s;
    const u128 rest_high = s >= 128 ? high : (s == 0 ? 0 : high & ((u128{1} << s) - 1));
    // The remainder is rest_high * 2^64 + low against half = 2^(shift - 1).
    if (s == 0) {
      above_half = low > (std::uint64_t{1} << 63);
      at_half = low == (std::uint64_t{1} << 63);
    } else {
      const u128 half_high = u128{1} << (s - 1);
      above_half = rest_high > half_high || (rest_high == half_high && low != 0);
      at_half = rest_high == half_high && low == 0;
    }
  }
  auto result = static_cast<std::uint64_t>(quotient);
  if (above_half || (at_half && (result & 1) != 0)) ++result;
  return result;
}

// value * 10^scale rounded to the nearest integer (ties to even), for a
// positive finite float value = significand * 2^exponent.
std::uint64_t scaled_to_nearest(std::uint32_t significand, int exponent, int scale) {
  if (scale >= 0) {
    // significand * 2^exponent * 5^scale * 2^scale; 5^scale < 2^128 for the
    // scales a float needs (up to 53).
    const u128 five = FIVES.value[scale];
    const u128 low_product = static_cast<u128>(static_cast<std::uint64_t>(five)) * significand;
    const u128 high_product = static_cast<u128>(static_cast<std::uint64_t>(five >> 64)) * significand;
    // The 192-bit product: high_product * 2^64 + low_product.
    const u128 high = high_product + (low_product >> 64);
    const auto low = static_cast<std::uint64_t>(low_product);
    const int twos = exponent + scale;
    if (twos >= 0) return static_cast<std::uint64_t>(((high << 64) | low) << twos);
    return shifted_to_nearest(high, low, -twos);
  }
  // A value of 10^9 or more: an integer, divided by 10^-scale.
  const u128 value = static_cast<u128>(significand) << exponent;
  const u128 divisor = TENS.value[-scale];
  const u128 quotient = value / divisor;
  const u128 rest = value % divisor;
  auto result = static_cast<std::uint64_t>(quotient);
  if (rest * 2 > divisor || (rest * 2 == divisor && (result & 1) != 0)) ++result;
  return result;
}

// "00" to "99": two digits at a time.
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int k = 0; k < 100; ++k) {
      text[2 * k] = static_cast<char>('0' + k / 10);
      text[2 * k + 1] = static_cast<char>('0' + k % 10);
    }
  }
};
constexpr DigitPairs PAIRS;

// `count` decimal digits of value, leading zeros included.
char* put_digits(char* out, std::uint64_t value, int count) {
  int k = count;
  while (k >= 2) {
    k -= 2;
    std::memcpy(out + k, PAIRS.text + 2 * (value % 100), 2);
    value /= 100;
  }
  if (k == 1) out[0] = static_cast<char>('0' + value % 10);
  return out + count;
}

}  // namespace

char* put_real_digits(char* out, Real value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if ((bits & 0x80000000u) != 0) *out++ = '-';
  const std::uint32_t field = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (field == 0 && fraction == 0) {
    *out++ = '0';
    return out;
  }
  if (field == 0xFF) {
    const char* text = fraction != 0 ? "nan" : "inf";
    std::memcpy(out, text, 3);
    return out + 3;
  }
  const std::uint32_t significand = field == 0 ? fraction : fraction | 0x800000u;
  const int exponent = (field == 0 ? 1 : static_cast<int>(field)) - 150;
  // The decimal exponent: a first guess from the binary one, corrected by
  // the count of digits the rounded value has.
  const int binary_top = exponent + 31 - std::countl_zero(significand);  // 2^binary_top <= value
  int decimal = (binary_top * 1233) >> 12;  // floor(binary_top * log10(2)), within one
  std::uint64_t nine = scaled_to_nearest(significand, exponent, DIGITS - 1 - decimal);
  if (nine < LOWEST_NINE) {
    --decimal;
    nine = scaled_to_nearest(significand, exponent, DIGITS - 1 - decimal);
  } else if (nine >= PAST_NINE) {
    ++decimal;
    nine = scaled_to_nearest(significand, exponent, DIGITS - 1 - decimal);
  }
  if (nine >= PAST_NINE) {  // rounded up to the next power of ten
    nine /= 10;
    ++decimal;
  }
  // The digits without their trailing zeros.
  char digits[DIGITS];
  put_digits(digits, nine, DIGITS);
  int significant = DIGITS;
  while (significant > 1 && digits[significant - 1] == '0') --significant;
  if (decimal < -4 || decimal >= DIGITS) {
    *out++ = digits[0];
    if (significant > 1) {
      *out++ = '.';
      std::memcpy(out, digits + 1, static_cast<std::size_t>(significant - 1));
      out += significant - 1;
    }
    *out++ = 'e';
    *out++ = decimal < 0 ? '-' : '+';
    const int magnitude = decimal < 0 ? -decimal : decimal;
    return put_digits(out, static_cast<std::uint64_t>(magnitude), 2);  // at least two digits, as printf writes them
  }
  if (decimal < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int k = -1; k > decimal; --k) *out++ = '0';
    std::memcpy(out, digits, static_cast<std::size_t>(significant));
    return out + significant;
  }
  // decimal + 1 digits before the point.
  const int whole = decimal + 1;
  for (int k = 0; k < whole; ++k) *out++ = k < significant ? digits[k] : '0';
  if (significant > whole) {
    *out++ = '.';
    std::memcpy(out, digits + whole, static_cast<std::size_t>(significant - whole));
    out += significant - whole;
  }
  return out;
}

}  // namespace vortanex
