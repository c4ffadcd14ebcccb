#pragma once
// An intermediate result on a chosen arithmetic: widening constructors
// from Real and double (and none from int), the operators, and
// round_to_real, square_root, real_to_integer, real_to_integer32,
// round_to_double and compare_reals found beside it. Code written once as a
// template on its number type runs on ExtendedReal (the x87 unit,
// ExtendedNumber<HardwareArithmetic>), ExtendedNumber<SoftwareArithmetic>
// or ExtendedNumber<No87Arithmetic>.
#include <cstdint>

#include "numeric/ordering.h"
#include "numeric/real_type.h"

namespace vortanex {

template <typename Arithmetic>
class ExtendedNumber {
 public:
  using Value = typename Arithmetic::Value;
  // The corners in which the arithmetic departs from the x87 (NO87's).
  static constexpr bool stores_negative_zero = Arithmetic::stores_negative_zero;
  static constexpr bool root_may_miss_one_unit = Arithmetic::root_may_miss_one_unit;
  // Whether its division is the machine's own instruction (the x87 unit's).
  static constexpr bool divides_in_hardware = Arithmetic::divides_in_hardware;

  ExtendedNumber() = default;
  [[gnu::always_inline]] ExtendedNumber(Real value) : value_(Arithmetic::widen(value)) {}    // NOLINT: widening is exact
  [[gnu::always_inline]] ExtendedNumber(double value) : value_(Arithmetic::widen(value)) {}  // NOLINT: widening is exact
  template <typename T>
  ExtendedNumber(T) = delete;  // no ints: constants of the program are Reals

  [[gnu::always_inline]] static ExtendedNumber from_value(Value value) {
    ExtendedNumber result;
    result.value_ = value;
    return result;
  }
  Value value() const { return value_; }

  [[gnu::always_inline]] friend ExtendedNumber operator+(ExtendedNumber a, ExtendedNumber b) {
    return from_value(Arithmetic::add(a.value_, b.value_));
  }
  [[gnu::always_inline]] friend ExtendedNumber operator-(ExtendedNumber a, ExtendedNumber b) {
    return from_value(Arithmetic::subtract(a.value_, b.value_));
  }
  [[gnu::always_inline]] friend ExtendedNumber operator*(ExtendedNumber a, ExtendedNumber b) {
    return from_value(Arithmetic::multiply(a.value_, b.value_));
  }
  [[gnu::always_inline]] friend ExtendedNumber operator/(ExtendedNumber a, ExtendedNumber b) {
    return from_value(Arithmetic::divide(a.value_, b.value_));
  }
  [[gnu::always_inline]] friend ExtendedNumber operator-(ExtendedNumber a) { return from_value(Arithmetic::negate(a.value_)); }

  [[gnu::always_inline]] friend ExtendedNumber square_root(ExtendedNumber x) { return from_value(Arithmetic::square_root(x.value_)); }
  [[gnu::always_inline]] friend Real round_to_real(ExtendedNumber x) { return Arithmetic::round_to_real(x.value_); }
  friend double round_to_double(ExtendedNumber x) { return Arithmetic::round_to_double(x.value_); }
  friend std::int16_t real_to_integer(ExtendedNumber x) { return Arithmetic::real_to_integer(x.value_); }
  friend std::int32_t real_to_integer32(ExtendedNumber x) { return Arithmetic::real_to_integer32(x.value_); }
  friend Ordering compare_reals(ExtendedNumber left, ExtendedNumber right) {
    return Arithmetic::compare_reals(left.value_, right.value_);
  }

 private:
  Value value_{};
};

}  // namespace vortanex
