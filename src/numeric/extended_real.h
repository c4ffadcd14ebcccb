#pragma once
// ExtendedReal: an intermediate result on the x87 unit itself. Part of
// real.h (include that); only on x86.
#include "numeric/message_number.h"
#include "numeric/real_type.h"
#include "numeric/runtime_error.h"
#include "numeric/x87_unit.h"

namespace vortanex {

// An intermediate result. Operands widen exactly (from Real or double); every
// operation rounds once to the 64-bit significand. There is deliberately no
// conversion from int: constants of the program are Reals and must say so.
// Code that computes is written once as a template on its number type, so
// that ExtendedNumber<SoftwareArithmetic> or ExtendedNumber<No87Arithmetic>
// (extended_number.h), which have the same interface, can take its place.
class ExtendedReal {
 public:
  // The x87 itself: none of NO87's corners (extended_number.h).
  static constexpr bool stores_negative_zero = true;
  static constexpr bool root_may_miss_one_unit = false;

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

}  // namespace vortanex
