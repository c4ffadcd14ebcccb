#pragma once
// The certified store: a statement evaluated in IEEE double instead of the
// extended format, and a proof, from a written bound on how far the double
// result and the extended result can lie apart, that both round to the same
// Real. Where the proof fails the statement is evaluated again on the exact
// arithmetic of the run (the x87 unit, its software twin, or NO87's). The
// bounds and their derivations are in docs/numbers.md.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "numeric/native_number.h"
#include "numeric/real_type.h"

namespace vortanex {

// Double operations must round once, to 53 bits: a double evaluated in the
// x87's registers (32-bit x86) would round twice.
static_assert(FLT_EVAL_METHOD == 0, "the certified store needs double arithmetic rounded to 53 bits");

namespace certified {

// The unit roundoff of double (53 bits) and of the extended format (64 bits):
// one rounding to nearest moves a value by at most this much times its
// magnitude.
inline constexpr double DOUBLE_UNIT = 0x1p-53;
inline constexpr double EXTENDED_UNIT = 0x1p-64;
// A bound's own slack: it covers the second-order terms of the derivations,
// the difference between the exact value and the double result that the
// bound is taken from, and the rounding of the bound's own arithmetic (a few
// operations, each at most DOUBLE_UNIT).
inline constexpr double BOUND_SLACK = 1 + 0x1p-40;

}  // namespace certified

// Stores `value`, a double result within `bound` of the extended result of
// the same statement, when that proves the extended result rounds to the
// same Real: both ends of the interval of `bound` around `value` round to
// one normal Real. Rounding is monotonic, so every value between them, the
// extended result among them, rounds to that Real too, ties included (an
// end on a half-way point rounds as the same value would). Zero, subnormal
// and overflowing results are never certified: the store of NO87 differs
// there, and overflow is a fault.
[[gnu::always_inline]] inline bool store_if_certain(double value, double bound, Real& stored) {
  // The ends are rounded to double themselves, each by at most half a unit
  // of value's last place: widened by a whole unit, they still hold the
  // interval. (Written without branches, so that the compiler can put pairs
  // into vector lanes.)
  const double reach = bound + 2 * certified::DOUBLE_UNIT * std::fabs(value);
  const Real low = static_cast<Real>(value - reach);
  const Real high = static_cast<Real>(value + reach);
  stored = low;
  const auto bits = std::bit_cast<std::uint32_t>(low);
  const std::uint32_t exponent = bits & 0x7F800000u;
  const bool normal = (exponent != 0) & (exponent != 0x7F800000u);
  return normal & (bits == std::bit_cast<std::uint32_t>(high));
}

// IEEE double for a statement's formula: the double operations round to 53
// bits instead of 64, and round_to_real gives the value before its store,
// which store_if_certain then rounds.
struct UnroundedDouble {
  [[gnu::always_inline]] static double square_root(double x) { return __builtin_sqrt(x); }
  [[gnu::always_inline]] static double store(double x) { return x; }
};
using DoubleNumber = NativeNumber<double, UnroundedDouble>;

// IEEE single precision for a statement of one operation on two Reals: the
// float operation rounds the exact result once to 24 bits, which is what
// the extended arithmetic stores (see store_exactly_rounded).
struct RoundedFloat {
  [[gnu::always_inline]] static Real store(Real x) { return x; }
};
using FloatNumber = NativeNumber<Real, RoundedFloat>;

// The store of a Real that is already the exactly rounded result of a
// statement, on the arithmetic of `Number`: a statement of one operation
// on two Reals (its float or double result rounds as the extended one
// would, since 53 >= 2 x 24 + 2 bits), or a zero that a statement computes
// exactly (its double result is 0 only when its exact result is 0, with the
// same sign). The x87 and its software twin keep the sign of a zero
// (Number::stores_negative_zero); NO87 stores +0, and adding +0 turns -0
// into +0 and leaves every other value alone. An overflow gives an
// infinity, which the caller must not keep.
template <typename Number>
[[gnu::always_inline]] inline Real store_exactly_rounded(Real rounded) {
  if constexpr (Number::stores_negative_zero) {
    return rounded;
  } else {
    return rounded + Real{0};
  }
}

// A statement evaluated certified. `formula` is the statement's formula as
// [&]<typename Number>() { return round_to_real(...); }, evaluated first in
// double; `bound(value)` bounds the double result's distance from the
// extended one. Where the bound does not prove the store (near a half-way
// point, a zero, a subnormal, an overflow), `is_exact(value)` may still say
// that the double result is the exact result itself: then a zero or a
// normal Real stores as the exact arithmetic stores it (the exact result
// fits in 64 bits, so the x87 rounds it once too). Otherwise the formula is
// evaluated again on `Exact`, counted in `exact_count`; it raises the
// statement's fault, if it has one.
namespace certified {
template <typename Exact, typename Formula, typename IsExact>
[[gnu::noinline]] Real exact_statement(const Formula& formula, double value, const IsExact& is_exact,
                                       std::uint32_t& exact_count) {
  const auto rounded = static_cast<Real>(value);
  const std::uint32_t exponent = std::bit_cast<std::uint32_t>(rounded) & 0x7F800000u;
  const bool zero_or_normal = value == 0 || (exponent != 0 && exponent != 0x7F800000u);
  if (zero_or_normal && is_exact(value)) return store_exactly_rounded<Exact>(rounded);
  ++exact_count;
  return formula.template operator()<Exact>();
}
}  // namespace certified

template <typename Exact, typename Formula, typename Bound, typename IsExact>
[[gnu::always_inline]] inline Real certified_statement(const Formula& formula, const Bound& bound,
                                                       const IsExact& is_exact, std::uint32_t& exact_count) {
  const double value = formula.template operator()<DoubleNumber>();
  Real stored;
  if (store_if_certain(value, bound(value), stored)) [[likely]] return stored;
  return certified::exact_statement<Exact>(formula, value, is_exact, exact_count);
}

// Whether a + b, rounded to `sum`, is exact: its rounding error (Knuth's
// two-sum, exact in double) is zero.
inline bool sum_is_exact(double a, double b, double sum) {
  const double b_part = sum - a;
  const double a_part = sum - b_part;
  return (a - a_part) + (b - b_part) == 0;
}

}  // namespace vortanex
