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
[[gnu::always_inline]] inline bool sum_is_exact(double a, double b, double sum) {
  const double b_part = sum - a;
  const double a_part = sum - b_part;
  return (a - a_part) + (b - b_part) == 0;
}

// The statement a + b of two Reals, stored: one float addition, which
// rounds the exact sum once to 24 bits as the extended arithmetic's store
// does (store_exactly_rounded). An overflow (or an infinity or NaN among
// the operands) goes to the exact statement on `Number`, which raises its
// fault.
namespace certified {
template <typename Number>
[[gnu::noinline]] Real exact_sum(Real a, Real b) {
  return round_to_real(Number(a) + b);
}
}  // namespace certified

template <typename Number>
[[gnu::always_inline]] inline Real stored_sum(Real a, Real b) {
  const Real sum = a + b;
  if (std::isfinite(sum)) [[likely]] return store_exactly_rounded<Number>(sum);
  return certified::exact_sum<Number>(a, b);
}

namespace certified {

// Dekker's product: a * b - product exactly, where `product` is a * b
// rounded to double. Each factor is split into two halves of at most 26
// significant bits (Veltkamp's split), whose four products are exact; no
// fused multiply-add is used or needed (the build turns contraction off).
// Exact while no split overflows (factors below 2^995 in magnitude) and no
// partial product underflows (the factors' exponents summing to -960 or
// more).
[[gnu::always_inline]] inline double product_error(double a, double b, double product) {
  constexpr double SPLIT = 0x1p27 + 1;
  const double a_scaled = SPLIT * a;
  const double a_high = a_scaled - (a_scaled - a);
  const double a_low = a - a_high;
  const double b_scaled = SPLIT * b;
  const double b_high = b_scaled - (b_scaled - b);
  const double b_low = b - b_high;
  return ((a_high * b_high - product) + a_high * b_low + a_low * b_high) + a_low * b_low;
}

// The extended quotient's distance from a half-way point between two
// doubles at which it may still round onto that point, relative to the
// power of two of the quotient's binade: half a unit of its 64th bit
// (QUOTIENT_BOUND), with the slack. HALF_GAP_LESS_BOUND, the half gap
// between doubles less that bound, is exact in double (51 bits), and so is
// its product with a power of two.
inline constexpr double QUOTIENT_BOUND = EXTENDED_UNIT * BOUND_SLACK;
inline constexpr double HALF_GAP_LESS_BOUND = DOUBLE_UNIT - QUOTIENT_BOUND;
static_assert(HALF_GAP_LESS_BOUND == 0x1p-53 - 0x1p-64 - 0x1p-104, "the margin must be exact");

}  // namespace certified

// The statement s / d stored as a double from the extended format, in
// double: `quotient` = s / d rounded once to 53 bits, where the extended
// arithmetic rounds s / d to 64 bits first and then to 53. Twice differs
// from once only where the 64-bit quotient x falls on the half-way point m
// between two doubles (it cannot cross it: m has 54 bits, and rounding is
// monotone), that is where the exact quotient Q lies within half a unit of
// the 64th bit, 2^(E - 64) for Q in [2^E, 2^(E+1)), of m; there the tie
// goes to the even double, which need not be the one Q is nearer to. So
// `quotient` q is certain where |Q - q| < 2^(E - 53) - 2^(E - 64) (half the
// gap about q less that bound), tested as |r| < |d| (2^(E - 53) - B) with
// the exact residual r = s - q d = (Q - q) d (Dekker's product: the
// remainder of a rounded quotient is a double) and B = 2^(E - 64) (1 +
// 2^-40): the one rounding of the right side moves it by at most 2^-53 of
// itself, 2^(E - 106) |d|, which the slack, 2^(E - 104) |d|, covers.
// Below a power of two q = 2^E the gap is half as wide, and the half-way
// point below is itself rounded to the even 2^E, so the same test holds
// there. A zero residual is an exact quotient, which both give. Every
// arithmetic's division rounds the exact quotient once to 64 bits (the
// x87's own; the software's takes the exact remainder of the 64-bit
// quotient, under NO87 too), and the store to double rounds to nearest.
// Not certified: d zero (a fault), operands outside 2^-400 .. 2^400 in
// magnitude (s may be zero), where the products could leave the range.
[[gnu::always_inline]] inline bool double_rounded_quotient(double s, double d, double& quotient) {
  const double q = s / d;
  quotient = q;
  const double size_s = std::fabs(s);
  const double size_d = std::fabs(d);
  const bool in_range = (size_s <= 0x1p400) & ((size_s >= 0x1p-400) | (s == 0)) & (size_d <= 0x1p400) &
                        (size_d >= 0x1p-400);
  if (!in_range) return false;
  const double product = q * d;
  const double residual = (s - product) - certified::product_error(q, d, product);
  const double power = std::bit_cast<double>(std::bit_cast<std::uint64_t>(q) & 0x7FF0000000000000u);
  return residual == 0 || std::fabs(residual) < size_d * (power * certified::HALF_GAP_LESS_BOUND);
}

}  // namespace vortanex
