#pragma once
// The numeric model: every number the program keeps is a Real; every
// intermediate result is an ExtendedReal (the x87 80-bit format, rounded to
// a 64-bit significand, to nearest, ties to even); a store rounds once, to
// single precision, through round_to_real.
#include <cstdint>
#include <limits>

#include "runtime/message_number.h"
#include "runtime/runtime_error.h"

namespace vortanex {

using Real = float;
static_assert(std::numeric_limits<Real>::is_iec559 && std::numeric_limits<Real>::digits == 24);

// On x86-64 Linux long double is the x87 extended format, and the x87 unit
// starts with 64-bit precision and round-to-nearest.
static_assert(std::numeric_limits<long double>::digits == 64,
              "ExtendedReal needs the x87 80-bit format (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384);

// 39.4784176 as the nearest double: it enters expressions unrounded.
inline constexpr double GRAVITY_CONSTANT = 39.4784176;

// An intermediate result. Operands widen exactly (from Real or double); every
// operation rounds once to the 64-bit significand. There is deliberately no
// conversion from int: constants of the program are Reals and must say so.
// All arithmetic of the program goes through this type, so that another
// implementation of the same arithmetic can be put behind it.
class ExtendedReal {
 public:
  constexpr ExtendedReal() = default;
  constexpr ExtendedReal(Real value) : value_(value) {}    // NOLINT: widening is exact
  constexpr ExtendedReal(double value) : value_(value) {}  // NOLINT: widening is exact
  template <typename T>
  ExtendedReal(T) = delete;  // no ints, no long double from outside

  static constexpr ExtendedReal from_bits(long double value) {
    ExtendedReal result;
    result.value_ = value;
    return result;
  }
  constexpr long double bits() const { return value_; }

  friend constexpr ExtendedReal operator+(ExtendedReal a, ExtendedReal b) {
    return from_bits(a.value_ + b.value_);
  }
  friend constexpr ExtendedReal operator-(ExtendedReal a, ExtendedReal b) {
    return from_bits(a.value_ - b.value_);
  }
  friend constexpr ExtendedReal operator*(ExtendedReal a, ExtendedReal b) {
    return from_bits(a.value_ * b.value_);
  }
  friend constexpr ExtendedReal operator-(ExtendedReal a) { return from_bits(-a.value_); }

  // Division: a non-zero dividend over zero is "Division by zero"; zero over
  // zero is an invalid operation, "Overflow".
  friend ExtendedReal operator/(ExtendedReal a, ExtendedReal b) {
    if (b.value_ == 0.0L) [[unlikely]] {
      raise_runtime_error(a.value_ == 0.0L ? error::OVERFLOW : error::DIVISION_BY_ZERO);
    }
    return from_bits(a.value_ / b.value_);
  }

 private:
  long double value_ = 0.0L;
};

// Square root, correctly rounded to 64 bits; of a negative value "Illegal
// function call"; of -0 it is -0.
ExtendedReal square_root(ExtendedReal x);

// The store rule: round to single precision, ties to even, gradual underflow;
// a magnitude of 2^128 - 2^103 or more is "Overflow".
Real round_to_real(ExtendedReal x);

// Rounding to double, without fault (for values that the callers have already
// range-checked, or that cannot leave the double range).
double round_to_double(ExtendedReal x);

// Nearest integer, ties to even; a rounded result outside the range is an
// invalid operation, "Overflow".
std::int16_t real_to_integer(ExtendedReal x);
std::int32_t real_to_integer32(ExtendedReal x);

enum class Ordering { less, equal, greater };

// Numeric order; -0 and +0 are equal.
Ordering compare_reals(ExtendedReal left, ExtendedReal right);

}  // namespace vortanex
