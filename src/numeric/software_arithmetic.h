#pragma once
// The software arithmetic as policy types, with the same static operations
// as HardwareArithmetic (hardware_arithmetic.h): code written once against
// an arithmetic (or against ExtendedNumber<Arithmetic>, extended_number.h)
// runs on the x87 unit, on its bit-exact software twin, or on NO87's
// variant.
#include <cstdint>

#include "numeric/ordering.h"
#include "numeric/real_type.h"
#include "numeric/soft_add.h"
#include "numeric/soft_compare.h"
#include "numeric/soft_divide.h"
#include "numeric/soft_extended.h"
#include "numeric/soft_multiply.h"
#include "numeric/soft_newton_square_root.h"
#include "numeric/soft_real_to_integer.h"
#include "numeric/soft_round_to_real.h"
#include "numeric/soft_square_root.h"
#include "numeric/soft_widen.h"

namespace vortanex {

// Bit for bit the x87 unit's results: the arithmetic of every machine
// without one.
struct SoftwareArithmetic {
  using Value = SoftExtended;
  static constexpr bool stores_negative_zero = true;
  static constexpr bool root_may_miss_one_unit = false;
  static constexpr bool divides_in_hardware = false;

  [[gnu::always_inline]] static Value widen(Real value) { return soft::widen(value); }
  [[gnu::always_inline]] static Value widen(double value) { return soft::widen(value); }

  [[gnu::always_inline]] static Value add(Value a, Value b) { return soft::add(a, b); }
  [[gnu::always_inline]] static Value subtract(Value a, Value b) { return soft::subtract(a, b); }
  [[gnu::always_inline]] static Value multiply(Value a, Value b) { return soft::multiply(a, b); }
  [[gnu::always_inline]] static Value divide(Value a, Value b) { return soft::divide(a, b); }
  [[gnu::always_inline]] static Value negate(Value a) { return soft::negate(a); }
  [[gnu::always_inline]] static Value square_root(Value x) { return soft::square_root(x); }

  [[gnu::always_inline]] static Real round_to_real(Value x) { return soft::round_to_real(x); }
  static double round_to_double(Value x) { return soft::round_to_double(x); }
  static std::int16_t real_to_integer(Value x) { return soft::real_to_integer(x); }
  static std::int32_t real_to_integer32(Value x) { return soft::real_to_integer32(x); }
  static Ordering compare_reals(Value left, Value right) { return soft::compare(left, right); }

  // Reals as they are: a Real widens exactly, so these agree with the
  // unit's conversions and comparisons of a Real.
  static std::int16_t real_to_integer(Real x) { return soft::real_to_integer(soft::widen(x)); }
  static std::int32_t real_to_integer32(Real x) { return soft::real_to_integer32(soft::widen(x)); }
  static Ordering compare_reals(Real left, Real right) {
    return soft::compare(soft::widen(left), soft::widen(right));
  }
};

// NO87: the software arithmetic with its own three corners, the Newton
// square root and the store of tiny values and of -0 as +0.
struct No87Arithmetic : SoftwareArithmetic {
  static constexpr bool stores_negative_zero = false;
  static constexpr bool root_may_miss_one_unit = true;
  [[gnu::always_inline]] static Value square_root(Value x) { return soft::newton_square_root(x); }
  [[gnu::always_inline]] static Real round_to_real(Value x) { return soft::round_to_real_no87(x); }
};

}  // namespace vortanex
