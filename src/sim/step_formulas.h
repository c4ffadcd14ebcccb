#pragma once
// The step's statements, each formula written once as a template on the
// number type that evaluates it: the exact arithmetics of the checked step
// (ExtendedReal, SoftwareNumber, No87Number) and IEEE double
// (DoubleNumber) for the certified step, which proves with each formula's
// bound that the double result stores as the exact one would, and
// evaluates exactly where it cannot. Operands are the Reals the statement
// reads; the caller fetches them in the statement's written order.
//
// Each bound holds on every arithmetic: on `|double result - extended
// result|`, from the magnitudes the statement knows after its double
// evaluation. The derivations are in docs/numbers.md ("The certified
// step"). DOUBLE_UNIT and EXTENDED_UNIT are u = 2^-53 and e = 2^-64.
#include "numeric/certified_store.h"
#include "numeric/real_type.h"

namespace vortanex::step_formulas {

using certified::BOUND_SLACK;
using certified::DOUBLE_UNIT;
using certified::EXTENDED_UNIT;

// dx = x[j] - x[i], dy = y[j] - y[i]: one operation on two Reals.
template <typename Number>
[[gnu::always_inline]] inline auto separation(Real to, Real from) {
  return round_to_real(Number(to) - from);
}

// r = sqrt(dx * dx + dy * dy): the squares are exact, the sum and the root
// each round once on either side, and under NO87 the root may miss by one
// unit of its 64th bit.
template <typename Number>
[[gnu::always_inline]] inline auto distance(Real dx, Real dy) {
  return round_to_real(square_root(Number(dx) * dx + Number(dy) * dy));
}
template <typename Exact>
constexpr double distance_bound_coefficient() {
  return (1.5 * DOUBLE_UNIT + (Exact::root_may_miss_one_unit ? 3.5 : 1.5) * EXTENDED_UNIT) * BOUND_SLACK;
}
template <typename Exact>
[[gnu::always_inline]] inline double distance_bound(double r) {
  return distance_bound_coefficient<Exact>() * r;  // r >= 0
}

// accel = m / (r * r) * G: the square is exact, the quotient and the
// product with the double constant each round once on either side.
template <typename Number>
[[gnu::always_inline]] inline auto acceleration(Real m, Real r) {
  return round_to_real(Number(m) / (Number(r) * r) * GRAVITY_CONSTANT);
}
inline constexpr double ACCELERATION_BOUND_COEFFICIENT = (2 * DOUBLE_UNIT + 2 * EXTENDED_UNIT) * BOUND_SLACK;
[[gnu::always_inline]] inline double acceleration_bound(double accel) {
  return ACCELERATION_BOUND_COEFFICIENT * __builtin_fabs(accel);
}

// ax = dx / r * accel + ax (and ay): the quotient and the product each
// round once, then the sum, which may cancel: the bound grows with the
// product (at most the sum plus the old value), not only with the sum.
template <typename Number>
[[gnu::always_inline]] inline auto pulled(Real d, Real r, Real accel, Real sum) {
  return round_to_real(Number(d) / r * accel + sum);
}
[[gnu::always_inline]] inline double pulled_bound(double result, Real sum) {
  return ((3 * DOUBLE_UNIT + 3 * EXTENDED_UNIT) * __builtin_fabs(result) +
          (2 * DOUBLE_UNIT + 2 * EXTENDED_UNIT) * __builtin_fabs(static_cast<double>(sum))) *
         BOUND_SLACK;
}

// value = rate * dt + value, the velocity and position updates: the
// product of two Reals is exact, the sum rounds once on either side.
template <typename Number>
[[gnu::always_inline]] inline auto advanced(Real value, Real rate, Real dt) {
  return round_to_real(Number(rate) * dt + value);
}
inline constexpr double ADVANCED_BOUND_COEFFICIENT = (DOUBLE_UNIT + EXTENDED_UNIT) * BOUND_SLACK;
[[gnu::always_inline]] inline double advanced_bound(double result) {
  return ADVANCED_BOUND_COEFFICIENT * __builtin_fabs(result);
}

}  // namespace vortanex::step_formulas
