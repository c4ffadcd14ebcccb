#pragma once
// A number type over one of the machine's own floating-point types, with
// the interface of the exact number types (extended_number.h), so that a
// formula written once as a template on its number type runs on it too.
// `Policy` gives the square root and what round_to_real makes of a value:
// IEEE double keeping the value before its store (certified_store.h), or
// the unit's long double stored without a test (sim/plain_step.h).
#include "numeric/real_type.h"

namespace vortanex {

template <typename Value, typename Policy>
class NativeNumber {
 public:
  [[gnu::always_inline]] NativeNumber(Real value) : value_(value) {}    // NOLINT: widening is exact
  [[gnu::always_inline]] NativeNumber(double value) : value_(value) {  // NOLINT: as the constant is
    static_assert(sizeof(Value) >= sizeof(double), "a double constant does not fit");
  }
  template <typename T>
  NativeNumber(T) = delete;  // no ints: constants of the program are Reals

  [[gnu::always_inline]] friend NativeNumber operator+(NativeNumber a, NativeNumber b) { return of(a.value_ + b.value_); }
  [[gnu::always_inline]] friend NativeNumber operator-(NativeNumber a, NativeNumber b) { return of(a.value_ - b.value_); }
  [[gnu::always_inline]] friend NativeNumber operator*(NativeNumber a, NativeNumber b) { return of(a.value_ * b.value_); }
  // No test of the divisor: where one may be zero, the caller's guard or
  // certification has seen to it.
  [[gnu::always_inline]] friend NativeNumber operator/(NativeNumber a, NativeNumber b) { return of(a.value_ / b.value_); }
  [[gnu::always_inline]] friend NativeNumber square_root(NativeNumber x) { return of(Policy::square_root(x.value_)); }
  [[gnu::always_inline]] friend auto round_to_real(NativeNumber x) { return Policy::store(x.value_); }

 private:
  [[gnu::always_inline]] static NativeNumber of(Value value) {
    NativeNumber result(Real{0});
    result.value_ = value;
    return result;
  }
  Value value_;
};

}  // namespace vortanex
