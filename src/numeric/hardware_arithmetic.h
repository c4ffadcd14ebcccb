#pragma once
// The x87 unit's arithmetic: the policy type behind ExtendedReal, with the
// same static operations as SoftwareArithmetic (software_arithmetic.h), on
// the unit's own 80-bit values, long double. The store rule, the square
// root, the integer conversions and the comparison have a file each
// (round_to_real.h, square_root.h, real_to_integer.h, compare_reals.h); the
// unit's instructions and control words are in x87_unit.h. Only on x86,
// where long double is the unit's format. Part of real.h (include that).
#if !defined(__x86_64__) && !defined(__i386__)
#error "hardware_arithmetic.h needs the x87 unit (x86 only)"
#endif
#include <cstdint>
#include <cstring>

#include "numeric/compare_reals.h"
#include "numeric/extended_number.h"
#include "numeric/message_number.h"
#include "numeric/ordering.h"
#include "numeric/real_to_integer.h"
#include "numeric/real_type.h"
#include "numeric/round_to_real.h"
#include "numeric/runtime_error.h"
#include "numeric/soft_extended.h"
#include "numeric/square_root.h"
#include "numeric/x87_unit.h"

namespace vortanex {

struct HardwareArithmetic {
  using Value = long double;
  // The x87 itself: none of NO87's corners.
  static constexpr bool stores_negative_zero = true;
  static constexpr bool root_may_miss_one_unit = false;
  // Its division is one instruction, cheaper than a certified one in double.
  static constexpr bool divides_in_hardware = true;

  // Widening is exact; every operation rounds once to the 64-bit
  // significand (the unit's precision control).
  [[gnu::always_inline]] static Value widen(Real value) { return value; }
  [[gnu::always_inline]] static Value widen(double value) { return value; }

  [[gnu::always_inline]] static Value add(Value a, Value b) { return a + b; }
  [[gnu::always_inline]] static Value subtract(Value a, Value b) { return a - b; }
  [[gnu::always_inline]] static Value multiply(Value a, Value b) { return a * b; }
  [[gnu::always_inline]] static Value negate(Value a) { return -a; }
  // A non-zero dividend over zero is "Division by zero"; zero over zero is
  // an invalid operation, "Overflow".
  [[gnu::always_inline]] static Value divide(Value a, Value b) {
    if (b == 0.0L) [[unlikely]] {
      raise_runtime_error(a == 0.0L ? error::OVERFLOW : error::DIVISION_BY_ZERO);
    }
    return a / b;
  }
  [[gnu::always_inline]] static Value square_root(Value x) { return hardware::square_root(x); }

  [[gnu::always_inline]] static Real round_to_real(Value x) { return hardware::round_to_real(x); }
  static double round_to_double(Value x) { return hardware::round_to_double(x); }
  static std::int16_t real_to_integer(Value x) { return hardware::real_to_integer(x); }
  static std::int32_t real_to_integer32(Value x) { return hardware::real_to_integer32(x); }
  static Ordering compare_reals(Value left, Value right) { return hardware::compare(left, right); }

  // Reals as they are, with the forms every arithmetic shares (real.h).
  static std::int16_t real_to_integer(Real x) { return vortanex::real_to_integer(x); }
  static std::int32_t real_to_integer32(Real x) { return vortanex::real_to_integer32(x); }
  static Ordering compare_reals(Real left, Real right) { return vortanex::compare_reals(left, right); }
};

// An intermediate result on the unit itself.
using ExtendedReal = ExtendedNumber<HardwareArithmetic>;

// The unit keeps an 80-bit value in the first ten bytes of a long double:
// the significand, then sign and exponent, both little-endian.
inline SoftExtended to_soft_extended(ExtendedReal x) {
  const long double value = x.value();
  SoftExtended result;
  std::memcpy(&result.significand, &value, sizeof result.significand);
  std::memcpy(&result.sign_exponent, reinterpret_cast<const unsigned char*>(&value) + 8,
              sizeof result.sign_exponent);
  return result;
}

inline ExtendedReal to_extended_real(SoftExtended x) {
  long double value = 0.0L;
  std::memcpy(&value, &x.significand, sizeof x.significand);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &x.sign_exponent, sizeof x.sign_exponent);
  return ExtendedReal::from_value(value);
}

}  // namespace vortanex
