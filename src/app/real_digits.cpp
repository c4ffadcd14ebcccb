#include "app/real_digits.h"

#include <bit>
#include <cstdint>
#include <cstring>

// The nine digits of a float, value * 10^(8 - decimal) rounded to nearest,
// come from one 64 x 64-bit product: the float's significand times a
// multiplier of its binade (the floats of one binary exponent) and decimal
// exponent, worked out while compiling. The product is within 2^-30 of the
// exact value; where that leaves the rounding in doubt (at and next to a
// half-way point, ties among them) the exact path below decides, in exact
// integer arithmetic. Each binade has at most two decimal exponents, told
// apart by one threshold of its significands.

namespace vortanex {
namespace {

__extension__ typedef unsigned __int128 u128;  // NOLINT: the exact products need 128 bits

constexpr int DIGITS = 9;
constexpr std::uint64_t LOWEST_NINE = 100'000'000;    // 10^8
constexpr std::uint64_t PAST_NINE = 1'000'000'000;   // 10^9

// ---------------------------------------------------------------------------
// The exact path: value * 10^scale rounded to nearest, ties to even, in
// integers of up to 192 bits.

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

// ---------------------------------------------------------------------------
// The tables of the fast path, worked out while compiling in exact
// integers of 256 bits.

class Exact {
 public:
  constexpr explicit Exact(std::uint64_t value) : limb_{value} {}
  // Times base^count, in factors below 2^64.
  constexpr void multiply_by_power(std::uint64_t base, int count) {
    while (count > 0) {
      std::uint64_t factor = 1;
      for (; count > 0 && factor <= UINT64_MAX / base; --count) factor *= base;
      u128 carry = 0;
      for (std::uint64_t& limb : limb_) {
        const u128 product = static_cast<u128>(limb) * factor + carry;
        limb = static_cast<std::uint64_t>(product);
        carry = product >> 64;
      }
      if (carry != 0) throw "Exact: too large";  // a compile-time error
    }
  }
  // Divided by base^count, rounded down (step by step, which is rounding
  // down once); answers whether anything was dropped.
  constexpr bool divide_by_power(std::uint64_t base, int count) {
    bool dropped = false;
    while (count > 0) {
      std::uint64_t divisor = 1;
      for (; count > 0 && divisor <= UINT64_MAX / base; --count) divisor *= base;
      u128 rest = 0;
      for (int k = LIMBS - 1; k >= 0; --k) {
        const u128 part = (rest << 64) | limb_[k];
        limb_[k] = static_cast<std::uint64_t>(part / divisor);
        rest = part % divisor;
      }
      dropped = dropped || rest != 0;
    }
    return dropped;
  }
  // floor(this / 2^shift), which must be below 2^128.
  constexpr u128 shifted_down(int shift) const {
    const int skipped = shift / 64;
    const int bits = shift % 64;
    const u128 low = static_cast<u128>(limb_at(skipped + 1)) << 64 | limb_at(skipped);
    const std::uint64_t third = limb_at(skipped + 2);
    if ((bits == 0 ? third : third >> bits) != 0) throw "Exact: too large";
    for (int k = skipped + 3; k < LIMBS; ++k) {
      if (limb_[k] != 0) throw "Exact: too large";
    }
    return bits == 0 ? low : (low >> bits) | static_cast<u128>(third) << (128 - bits);
  }
  // Whether this / 2^shift is not whole.
  constexpr bool any_below(int shift) const {
    for (int k = 0; k < shift / 64; ++k) {
      if (limb_at(k) != 0) return true;
    }
    return shift % 64 != 0 && (limb_at(shift / 64) & ((std::uint64_t{1} << (shift % 64)) - 1)) != 0;
  }
  constexpr bool operator<=(const Exact& other) const {
    for (int k = LIMBS - 1; k >= 0; --k) {
      if (limb_[k] != other.limb_[k]) return limb_[k] < other.limb_[k];
    }
    return true;
  }

 private:
  constexpr std::uint64_t limb_at(int k) const { return k < LIMBS ? limb_[k] : 0; }

  static constexpr int LIMBS = 4;  // 256 bits
  std::uint64_t limb_[LIMBS] = {};
};

// 10^ten_power <= 2^two_power.
constexpr bool power_of_ten_at_most(int ten_power, int two_power) {
  // Both sides times 10^-ten_power or 2^-two_power, where negative.
  Exact tens(1);
  Exact twos(1);
  if (ten_power >= 0) {
    tens.multiply_by_power(10, ten_power);
  } else {
    twos.multiply_by_power(10, -ten_power);
  }
  if (two_power >= 0) {
    twos.multiply_by_power(2, two_power);
  } else {
    tens.multiply_by_power(2, -two_power);
  }
  return tens <= twos;
}

// round(10^ten_power * 2^two_power), ties up (there are none), which must
// be below 2^64: twice the value rounded down, plus one, halved.
constexpr std::uint64_t rounded_power_product(int ten_power, int two_power) {
  Exact twice(2);
  twice.multiply_by_power(10, ten_power > 0 ? ten_power : 0);
  twice.multiply_by_power(2, two_power > 0 ? two_power : 0);
  twice.divide_by_power(10, ten_power < 0 ? -ten_power : 0);
  const u128 rounded = (twice.shifted_down(two_power < 0 ? -two_power : 0) + 1) >> 1;
  if ((rounded >> 64) != 0) throw "rounded_power_product: too large";
  return static_cast<std::uint64_t>(rounded);
}

// The binary exponents of the floats, their significands taken as 2^23 to
// 2^24 - 1 (a subnormal's scaled up): 2^top <= value < 2^(top + 1).
constexpr int LEAST_TOP = -149;
constexpr int MOST_TOP = 127;
constexpr int BINADES = MOST_TOP - LEAST_TOP + 1;
constexpr int SIGNIFICAND_BITS = 24;
constexpr std::uint32_t LEAST_SIGNIFICAND = 1u << (SIGNIFICAND_BITS - 1);
constexpr std::uint32_t PAST_SIGNIFICAND = 1u << SIGNIFICAND_BITS;

// The smallest significand whose value, significand * 2^(top - 23), is
// 10^power or more; PAST_SIGNIFICAND when none is.
constexpr std::uint32_t least_significand_reaching(int top, int power) {
  const int exponent = top - (SIGNIFICAND_BITS - 1);
  // significand >= 10^power / 2^exponent, rounded up.
  u128 least = 0;
  if (power >= 0) {
    Exact ten_power(1);
    ten_power.multiply_by_power(10, power);
    if (exponent >= 0) {
      least = ten_power.shifted_down(exponent) + u128{ten_power.any_below(exponent)};
    } else {
      ten_power.multiply_by_power(2, -exponent);
      least = ten_power.shifted_down(0);
    }
  } else {
    // The value is below 1: exponent < 0.
    Exact quotient(1);
    quotient.multiply_by_power(2, -exponent);
    const bool dropped = quotient.divide_by_power(10, -power);
    least = quotient.shifted_down(0) + u128{dropped};
  }
  return least >= PAST_SIGNIFICAND ? PAST_SIGNIFICAND : static_cast<std::uint32_t>(least);
}

// A first guess of the decimal exponent of the values 2^top to
// 2^(top + 1): floor(top * log10(2)). The binade's values have this
// exponent or the next (binades_hold).
constexpr int first_guess(int top) { return (top * 1233) >> 12; }

// The significand goes in as significand * 2^SCALING, so that its product
// with the multiplier has the nine digits in its high word and their
// fraction in the low one: multiplier = 10^(8 - decimal) * 2^(64 - SCALING
// + top - 23), rounded to nearest. It lies from 2^55 to 2^63 (value *
// 10^(8 - decimal) is 10^8 to 10^10, the significand 2^23 to 2^24).
constexpr int SCALING = 11;

struct BinadeTable {
  // For each binade: the significand from which its values have the next
  // decimal exponent (PAST_SIGNIFICAND where none has), the multipliers for
  // the first guess and the next, and the guess.
  std::uint32_t threshold[BINADES] = {};
  std::uint64_t multiplier[BINADES][2] = {};
  std::int8_t guess[BINADES] = {};
  constexpr BinadeTable() {
    for (int top = LEAST_TOP; top <= MOST_TOP; ++top) {
      const int row = top - LEAST_TOP;
      guess[row] = static_cast<std::int8_t>(first_guess(top));
      threshold[row] = least_significand_reaching(top, guess[row] + 1);
      for (int above = 0; above < 2; ++above) {
        // A binade without the next exponent has the guess's either way.
        const int decimal = guess[row] + (threshold[row] == PAST_SIGNIFICAND ? 0 : above);
        multiplier[row][above] =
            rounded_power_product(DIGITS - 1 - decimal, 64 - SCALING + top - (SIGNIFICAND_BITS - 1));
      }
    }
  }
};
constexpr BinadeTable BINADE_TABLE;

// What the fast path takes for granted: the guess is the decimal exponent
// or one below it; the threshold is inside the binade; the multipliers are
// from 2^55 on (DOUBT).
constexpr bool binades_hold() {
  for (int top = LEAST_TOP; top <= MOST_TOP; ++top) {
    const int row = top - LEAST_TOP;
    const int guess = first_guess(top);
    // 10^guess <= 2^top, and 2^(top + 1) < 10^(guess + 2) (a power of two
    // is a power of ten only at 1, which 2^(top + 1) is not here).
    if (!power_of_ten_at_most(guess, top) || power_of_ten_at_most(guess + 2, top + 1)) return false;
    if (BINADE_TABLE.threshold[row] <= LEAST_SIGNIFICAND) return false;
    for (int above = 0; above < 2; ++above) {
      if (BINADE_TABLE.multiplier[row][above] < std::uint64_t{1} << 55) return false;
    }
  }
  return true;
}
static_assert(binades_hold());
static_assert(BINADE_TABLE.threshold[0 - LEAST_TOP] == PAST_SIGNIFICAND);  // 1 to 2: all of exponent 0
static_assert(BINADE_TABLE.guess[0 - LEAST_TOP] == 0);
static_assert(BINADE_TABLE.threshold[3 - LEAST_TOP] == 10u << 20);  // 8 to 16: from 10 on, exponent 1
static_assert(BINADE_TABLE.multiplier[0 - LEAST_TOP][0] == std::uint64_t{100'000'000} << 30);

// The multiplier is within 1/2 of its exact value and the scaled
// significand below 2^35: the product is within 2^34 of the exact value
// * 10^(8 - decimal) * 2^64. Its rounding is the exact one where the low
// word is further than DOUBT from a half, 2^63.
constexpr std::uint64_t HALF = std::uint64_t{1} << 63;
constexpr std::uint64_t DOUBT = std::uint64_t{1} << 36;

// The nine digits of a positive float and its decimal exponent: value ~
// digits * 10^(exponent - 8), rounded to nearest, ties to even.
struct NineDigits {
  std::uint32_t digits;  // 10^8 to 10^9 - 1
  int exponent;
};

// For value = significand * 2^(top - 23), significand 2^23 to 2^24 - 1.
[[gnu::always_inline]] inline NineDigits nine_digits(std::uint32_t significand, int top) {
  const int row = top - LEAST_TOP;
  const int above = significand >= BINADE_TABLE.threshold[row] ? 1 : 0;
  const u128 product =
      static_cast<u128>(BINADE_TABLE.multiplier[row][above]) * (std::uint64_t{significand} << SCALING);
  const auto fraction = static_cast<std::uint64_t>(product);
  NineDigits nine{static_cast<std::uint32_t>((product >> 64) + (fraction >> 63)), BINADE_TABLE.guess[row] + above};
  if (fraction - (HALF - DOUBT) < 2 * DOUBT) [[unlikely]] {
    nine.digits = static_cast<std::uint32_t>(
        scaled_to_nearest(significand, top - (SIGNIFICAND_BITS - 1), DIGITS - 1 - nine.exponent));
  }
  // Just below 10^(exponent + 1), rounded up to it.
  if (nine.digits == PAST_NINE) [[unlikely]] {
    nine.digits = LOWEST_NINE;
    ++nine.exponent;
  }
  return nine;
}

// ---------------------------------------------------------------------------
// The characters, eight at a time in a 64-bit word, the first in its
// lowest byte.

[[gnu::always_inline]] inline void store_word(char* out, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(out, &word, sizeof word);
}
[[gnu::always_inline]] inline void store_quarter(char* out, std::uint32_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  std::memcpy(out, &word, sizeof word);
}

// The digits of two numbers below 10^4, the one in the low half of the
// word first, as the byte values 0 to 9, the most significant in the
// lowest byte: their pairs, then their digits, side by side in the word
// (each quotient a multiply and shift, exact for the sizes it is given).
constexpr std::uint64_t digit_bytes(std::uint64_t halves) {
  const std::uint64_t hundreds = ((halves * 10'486) >> 20) & 0x0000'007F'0000'007Fu;  // each half / 100
  const std::uint64_t pairs = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F'000F'000F'000Fu;  // each pair / 10
  return tens | ((pairs - tens * 10) << 8);
}
static_assert(digit_bytes(1234 | std::uint64_t{5678} << 32) == 0x0807'0605'0403'0201u);
static_assert(digit_bytes(9999 | std::uint64_t{9999} << 32) == 0x0909'0909'0909'0909u);
static_assert(digit_bytes(1000) == 0x0000'0000'0000'0001u);

constexpr std::uint64_t ZERO_CHARACTERS = 0x3030'3030'3030'3030u;  // "00000000"
constexpr std::uint64_t ZERO_POINT = 0x3030'3030'3030'2E30u;       // "0.000000"

// The nine digits as characters: the first, the eight after it, and how
// many of the nine are left without the trailing zeros.
struct DigitText {
  std::uint64_t rest;  // the eight after the first, the next in the lowest byte
  int exponent;
  int significant;
  char first;
};

[[gnu::always_inline]] inline DigitText digit_text(NineDigits nine) {
  // The first digit and the two halves of the rest at once, in 32 bits.
  const std::uint32_t first = nine.digits / 100'000'000u;
  const std::uint32_t upper = nine.digits / 10'000u;  // the first and the next four
  const std::uint64_t rest =
      digit_bytes((upper - first * 10'000u) | std::uint64_t{nine.digits - upper * 10'000u} << 32);
  // Trailing zeros are the word's top bytes that are zero.
  return {rest + ZERO_CHARACTERS, nine.exponent, DIGITS - (std::countl_zero(rest) >> 3),
          static_cast<char>('0' + first)};
}

// "e-45" to "e+38", the 'e' in the lowest byte, as printf writes them (at
// least two digits).
constexpr int LEAST_DECIMAL = -45;
constexpr int MOST_DECIMAL = 38;

struct ExponentTexts {
  std::uint32_t text[MOST_DECIMAL - LEAST_DECIMAL + 1] = {};
  constexpr ExponentTexts() {
    for (int decimal = LEAST_DECIMAL; decimal <= MOST_DECIMAL; ++decimal) {
      const int magnitude = decimal < 0 ? -decimal : decimal;
      text[decimal - LEAST_DECIMAL] = std::uint32_t{'e'} | std::uint32_t(decimal < 0 ? '-' : '+') << 8 |
                                      std::uint32_t('0' + magnitude / 10) << 16 |
                                      std::uint32_t('0' + magnitude % 10) << 24;
    }
  }
};
constexpr ExponentTexts EXPONENT_TEXTS;

// The digits as %.9g lays them out: trailing zeros dropped; the point
// after the first exponent + 1 from 10^0 to 10^9, "0." and zeros before
// them from 10^-4 to 10^0, exponent form below and above. Writes up to 14
// characters at `out`, some beyond the end it answers.
[[gnu::always_inline]] inline char* put_laid_out(char* out, const DigitText& text) {
  const int decimal = text.exponent;
  const int significant = text.significant;
  if (static_cast<unsigned>(decimal) < DIGITS - 1) {
    // 1 to 8 digits before the point: it goes after `decimal` of the rest;
    // the last of the rest, pushed out of the word, follows.
    const int cut = 8 * decimal;
    const std::uint64_t before = text.rest & ((std::uint64_t{1} << cut) - 1);
    out[0] = text.first;
    store_word(out + 1, before | (std::uint64_t{'.'} << cut) | ((text.rest - before) << 8));
    out[9] = static_cast<char>(text.rest >> 56);
    return out + (significant > decimal + 1 ? significant + 1 : decimal + 1);
  }
  if (decimal < 0 && decimal >= -4) {
    // "0.", -decimal - 1 zeros, the digits.
    store_word(out, ZERO_POINT);
    char* const digits = out + 1 - decimal;
    digits[0] = text.first;
    store_word(digits + 1, text.rest);
    return digits + significant;
  }
  out[0] = text.first;
  if (decimal == DIGITS - 1) {  // all nine before the point
    store_word(out + 1, text.rest);
    return out + DIGITS;
  }
  out[1] = '.';
  store_word(out + 2, text.rest);
  char* const end = out + (significant > 1 ? significant + 1 : 1);
  store_quarter(end, EXPONENT_TEXTS.text[decimal - LEAST_DECIMAL]);
  return end + 4;
}

// Zero, the subnormals, the infinities and NaN: out of line.
[[gnu::noinline]] char* put_unusual(char* out, std::uint32_t bits) {
  const std::uint32_t field = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (field == 0xFF) {
    std::memcpy(out, fraction != 0 ? "nan" : "inf", 3);
    return out + 3;
  }
  if (fraction == 0) {
    *out = '0';
    return out + 1;
  }
  // A subnormal, its significand scaled up to 2^23 or more.
  const int scaling = std::countl_zero(fraction) - 8;
  return put_laid_out(out, digit_text(nine_digits(fraction << scaling, LEAST_TOP + (SIGNIFICAND_BITS - 1) - scaling)));
}

// Neither zero, nor subnormal, nor infinite, nor NaN.
constexpr bool usual(std::uint32_t bits) { return ((bits >> 23) & 0xFF) - 1 < 0xFE; }

// A float's digits, or its bits alone where it is not usual.
struct Converted {
  DigitText text;
  std::uint32_t bits;
};

[[gnu::always_inline]] inline Converted converted(Real value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if (!usual(bits)) [[unlikely]] return {{}, bits};
  const auto top = static_cast<int>((bits >> 23) & 0xFF) - 127;
  return {digit_text(nine_digits((bits & 0x7FFFFF) | LEAST_SIGNIFICAND, top)), bits};
}

// nine_digits and digit_text of LANES values at once, each step for all of
// them before the next: the chains of dependent multiplies of one value
// wait side by side with the others' (about a fifth faster than one value
// after the other). Where the rounding is in doubt, or a value is not
// usual, the value goes again the one way.
constexpr std::size_t LANES = 4;

[[gnu::always_inline]] inline void convert_lanes(const Real* values, Converted* each) {
  std::uint32_t significand[LANES];
  int row[LANES];
  bool odd[LANES];
#pragma GCC unroll 4
  for (std::size_t k = 0; k < LANES; ++k) {
    each[k].bits = std::bit_cast<std::uint32_t>(values[k]);
    odd[k] = !usual(each[k].bits);
    significand[k] = (each[k].bits & 0x7FFFFF) | LEAST_SIGNIFICAND;
    // An unusual value reads a binade of its own, 1 to 2.
    row[k] = (odd[k] ? 0 : static_cast<int>((each[k].bits >> 23) & 0xFF) - 127) - LEAST_TOP;
  }
  NineDigits nine[LANES];
  bool doubt[LANES];
#pragma GCC unroll 4
  for (std::size_t k = 0; k < LANES; ++k) {
    const int above = significand[k] >= BINADE_TABLE.threshold[row[k]] ? 1 : 0;
    const u128 product =
        static_cast<u128>(BINADE_TABLE.multiplier[row[k]][above]) * (std::uint64_t{significand[k]} << SCALING);
    const auto fraction = static_cast<std::uint64_t>(product);
    nine[k] = {static_cast<std::uint32_t>((product >> 64) + (fraction >> 63)), BINADE_TABLE.guess[row[k]] + above};
    doubt[k] = fraction - (HALF - DOUBT) < 2 * DOUBT || nine[k].digits == PAST_NINE;
  }
#pragma GCC unroll 4
  for (std::size_t k = 0; k < LANES; ++k) each[k].text = digit_text(nine[k]);
  for (std::size_t k = 0; k < LANES; ++k) {
    if (doubt[k] && !odd[k]) [[unlikely]] each[k] = converted(values[k]);
  }
}

[[gnu::always_inline]] inline char* put_converted(char* out, const Converted& value) {
  *out = '-';
  out += value.bits >> 31;
  if (!usual(value.bits)) [[unlikely]] return put_unusual(out, value.bits);
  return put_laid_out(out, value.text);
}

}  // namespace

char* put_real_digits(char* out, Real value) { return put_converted(out, converted(value)); }

char* put_real_digits_each(char* out, std::span<const Real> values, char separator) {
  std::size_t start = 0;
  for (; start + LANES <= values.size(); start += LANES) {
    Converted each[LANES];
    convert_lanes(values.data() + start, each);
    for (const Converted& value : each) {
      out = put_converted(out, value);
      *out++ = separator;
    }
  }
  for (; start < values.size(); ++start) {
    out = put_converted(out, converted(values[start]));
    *out++ = separator;
  }
  return out;
}

}  // namespace vortanex
