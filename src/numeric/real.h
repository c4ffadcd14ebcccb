#pragma once
// The numeric model: every number the program keeps is a Real; every
// intermediate result is an ExtendedReal (the x87 80-bit format, rounded to
// a 64-bit significand, to nearest, ties to even); a store rounds once, to
// single precision, through round_to_real.
#include <cstdint>
#include <limits>

#include "numeric/message_number.h"
#include "numeric/real_type.h"
#include "numeric/runtime_error.h"

namespace vortanex {

// On x86-64 Linux long double is the x87 extended format, and the x87 unit
// starts with 64-bit precision and round-to-nearest.
static_assert(std::numeric_limits<long double>::digits == 64,
              "ExtendedReal needs the x87 80-bit format (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384);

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

}  // namespace vortanex

// The operations on ExtendedReal, one file each, all inline (see
// round_to_real.h for why).
#include "numeric/compare_reals.h"    // IWYU pragma: export
#include "numeric/real_to_integer.h"  // IWYU pragma: export
#include "numeric/round_to_real.h"    // IWYU pragma: export
#include "numeric/square_root.h"      // IWYU pragma: export
