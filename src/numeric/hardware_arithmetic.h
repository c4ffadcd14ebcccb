#pragma once
// The x87 unit's arithmetic (ExtendedReal and its operations in real.h) as
// a policy type with the same static operations as SoftwareArithmetic, and
// the bit copies between the unit's 80-bit values and SoftExtended. Only
// on x86, where long double is the unit's format.
#if !defined(__x86_64__) && !defined(__i386__)
#error "hardware_arithmetic.h needs the x87 unit (x86 only)"
#endif
#include <cstdint>
#include <cstring>

#include "numeric/real.h"
#include "numeric/soft_extended.h"

namespace vortanex {

struct HardwareArithmetic {
  using Value = ExtendedReal;

  static Value widen(Real value) { return ExtendedReal(value); }
  static Value widen(double value) { return ExtendedReal(value); }

  static Value add(Value a, Value b) { return a + b; }
  static Value subtract(Value a, Value b) { return a - b; }
  static Value multiply(Value a, Value b) { return a * b; }
  static Value divide(Value a, Value b) { return a / b; }
  static Value negate(Value a) { return -a; }
  static Value square_root(Value x) { return vortanex::square_root(x); }

  static Real round_to_real(Value x) { return vortanex::round_to_real(x); }
  static double round_to_double(Value x) { return vortanex::round_to_double(x); }
  static std::int16_t real_to_integer(Value x) { return vortanex::real_to_integer(x); }
  static std::int32_t real_to_integer32(Value x) { return vortanex::real_to_integer32(x); }
  static Ordering compare_reals(Value left, Value right) { return vortanex::compare_reals(left, right); }

  static std::int16_t real_to_integer(Real x) { return vortanex::real_to_integer(x); }
  static std::int32_t real_to_integer32(Real x) { return vortanex::real_to_integer32(x); }
  static Ordering compare_reals(Real left, Real right) { return vortanex::compare_reals(left, right); }
};

// The unit keeps an 80-bit value in the first ten bytes of a long double:
// the significand, then sign and exponent, both little-endian.
inline SoftExtended to_soft_extended(ExtendedReal x) {
  const long double value = x.bits();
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
  return ExtendedReal::from_bits(value);
}

}  // namespace vortanex
