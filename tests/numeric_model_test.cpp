// The arithmetic of the numeric model: 64-bit-significand intermediates,
// the single-precision store, integer conversions, faults and comparison.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "numeric/real.h"

namespace vortanex {
namespace {

// Used by the x87 unit's cases, which only an x86 build has.
[[maybe_unused]] std::uint32_t bits_of(Real value) { return std::bit_cast<std::uint32_t>(value); }
Real real_from_bits(std::uint32_t bits) { return std::bit_cast<Real>(bits); }

// The error number a computation raises, if any.
template <typename Compute>
std::optional<MessageNumber> fault_of(Compute&& compute) {
  const auto caught = under_local_handler(std::forward<Compute>(compute));
  if (!caught) return std::nullopt;
  return caught->number;
}

// Kept out of the compiler's reach, so that the arithmetic runs on the unit
// rather than being folded at build time.
template <typename T>
T opaque(T value) {
  volatile T kept = value;
  return kept;
}

// Conversions of Reals as they are: the same on every arithmetic, and on
// every machine (SSE on x86-64, the C library's rounding elsewhere).
TEST(IntegerConversion, RealsRoundToEvenAndTestTheRoundedValue) {
  EXPECT_EQ(real_to_integer(opaque(14.5f)), 14);
  EXPECT_EQ(real_to_integer(opaque(15.5f)), 16);
  EXPECT_EQ(real_to_integer(opaque(-2.5f)), -2);
  EXPECT_EQ(real_to_integer(opaque(32767.4f)), 32767);
  EXPECT_EQ(real_to_integer32(opaque(-2147483648.0f)), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(fault_of([] { real_to_integer32(opaque(2147483648.0f)); }), error::OVERFLOW);
  EXPECT_EQ(fault_of([] { real_to_integer32(opaque(3e9f)); }), error::OVERFLOW);
  EXPECT_EQ(fault_of([] { real_to_integer(opaque(1e20f)); }), error::OVERFLOW);
  EXPECT_EQ(fault_of([] { real_to_integer(opaque(-1e30f)); }), error::OVERFLOW);
  EXPECT_EQ(fault_of([] { real_to_integer(opaque(32767.5f)); }), error::OVERFLOW);
}

// The x87 unit's own model, through ExtendedReal. Without the unit the
// software arithmetic's tests (soft_extended_*) cover the same ground.
#if VORTANEX_HAS_X87
TEST(ExtendedPrecision, OnePlusTinyMinusOneKeepsTheTinyValue) {
  const Real y = opaque(1e-9f);
  const Real one = opaque(Real{1});
  EXPECT_EQ(bits_of(round_to_real(ExtendedReal(one) + y - one)), bits_of(y));
  // The case tells the formats apart: double evaluation lands one unit
  // above y and single evaluation on 0.
  EXPECT_EQ(bits_of(static_cast<Real>((1.0 + double{y}) - 1.0)), bits_of(y) + 1);
  EXPECT_EQ(opaque(one + y) - one, 0.0f);
}

TEST(ExtendedPrecision, ProductBeyondTheRealRangeDividesBackWithoutFault) {
  const Real b = opaque(1e30f);
  Real stored = 0;
  EXPECT_EQ(fault_of([&] { stored = round_to_real(ExtendedReal(b) * b / b); }), std::nullopt);
  EXPECT_EQ(bits_of(stored), bits_of(b));
}

TEST(ExtendedPrecision, DoubleConstantEntersUnrounded) {
  const Real m = opaque(Real{7});
  const Real r = opaque(Real{1});
  const Real accel = round_to_real(ExtendedReal(m) / (ExtendedReal(r) * r) * GRAVITY_CONSTANT);
  // The Real nearest 7 times the double 39.4784176.
  EXPECT_EQ(bits_of(accel), 0x438a2caau);
  // With the constant rounded to Real first, the result is one unit lower.
  const Real g_as_real = opaque(static_cast<Real>(GRAVITY_CONSTANT));
  EXPECT_EQ(bits_of(round_to_real(ExtendedReal(m) / (ExtendedReal(r) * r) * g_as_real)),
            0x438a2ca9u);
}

TEST(ExtendedPrecision, ConstantIsTheDecimalNotFourPiSquared) {
  EXPECT_EQ(GRAVITY_CONSTANT, 39.4784176);
  EXPECT_NE(GRAVITY_CONSTANT, 4 * 3.14159265358979323846 * 3.14159265358979323846);
}

// x * x - c with x = 1 + 2^-32: the exact product 1 + 2^-31 + 2^-64 rounds
// (a tie, to even) to 1 + 2^-31, so the difference is 0. A fused
// multiply-add keeps the 2^-64 and stores it.
TEST(ExtendedPrecision, MultiplyAndAddAreRoundedSeparately) {
  const ExtendedReal x = opaque(1.0 + 0x1p-32);
  const ExtendedReal c = opaque(1.0 + 0x1p-31);
  EXPECT_EQ(bits_of(round_to_real(x * x - c)), bits_of(0.0f));
  EXPECT_EQ(bits_of(round_to_real(c - x * x)), bits_of(0.0f));
  EXPECT_EQ(std::fma(x.value(), x.value(), -c.value()), 0x1p-64L);  // what fusing would give
}

TEST(ExtendedPrecision, EveryOperationRoundsToSixtyFourBits) {
  const ExtendedReal one = opaque(Real{1});
  // 1 + 2^-63 is kept; 1 + 2^-64 is a tie that goes to the even neighbour, 1;
  // 1 + 3 * 2^-64 is a tie that goes up to 1 + 2^-62.
  EXPECT_EQ((one + opaque(0x1p-63) - one).value(), 0x1p-63L);
  EXPECT_EQ((one + opaque(0x1p-64) - one).value(), 0.0L);
  EXPECT_EQ((one + opaque(0x1.8p-63) - one).value(), 0x1p-62L);
  // A quotient is rounded once: 1/3 to 64 bits, not to 53.
  const ExtendedReal third = one / opaque(Real{3});
  EXPECT_EQ(third.value(), 1.0L / 3.0L);
  EXPECT_NE(third.value(), static_cast<long double>(1.0 / 3.0));
}

struct StoreCase {
  const char* what;
  long double value;
  std::uint32_t expected_bits;
};

TEST(StoreRule, RoundsOnceToSinglePrecision) {
  const StoreCase cases[] = {
      {"zero", 0.0L, 0x00000000u},
      {"negative zero keeps its sign", -0.0L, 0x80000000u},
      {"exact", 1.5L, 0x3fc00000u},
      {"tie goes to even, down", 1.0L + 0x1p-24L, 0x3f800000u},
      {"tie goes to even, up", 1.0L + 0x1.8p-23L, 0x3f800002u},
      {"just above a tie goes up", 1.0L + 0x1p-24L + 0x1p-60L, 0x3f800001u},
      {"just below a tie goes down", 1.0L + 0x1p-24L - 0x1p-60L, 0x3f800000u},
      {"negative tie", -(1.0L + 0x1p-24L), 0xbf800000u},
      {"largest Real", 0x1.fffffep127L, 0x7f7fffffu},
      {"just below the threshold", 0x1p128L - 0x1p103L - 0x1p64L, 0x7f7fffffu},
      {"just below the negative threshold", -(0x1p128L - 0x1p103L - 0x1p64L), 0xff7fffffu},
      {"smallest normal", 0x1p-126L, 0x00800000u},
      {"subnormal, exact", 0x1p-140L, 0x00000200u},
      {"smallest subnormal", 0x1p-149L, 0x00000001u},
      {"half the smallest subnormal is a tie to 0", 0x1p-150L, 0x00000000u},
      {"just above half the smallest subnormal", 0x1p-150L + 0x1p-200L, 0x00000001u},
      {"three halves of the smallest subnormal round to two", 0x1.8p-149L, 0x00000002u},
      {"far below the subnormals", 0x1p-300L, 0x00000000u},
      {"negative subnormal", -0x1p-149L, 0x80000001u},
      {"below the smallest normal rounds up into it", 0x1p-126L - 0x1p-151L, 0x00800000u},
  };
  for (const StoreCase& c : cases) {
    std::optional<MessageNumber> fault;
    Real stored = 0;
    fault = fault_of([&] { stored = round_to_real(ExtendedReal::from_value(opaque(c.value))); });
    EXPECT_EQ(fault, std::nullopt) << c.what;
    EXPECT_EQ(bits_of(stored), c.expected_bits) << c.what;
  }
}

TEST(StoreRule, OverflowsFromHalfWayBetweenTheLargestRealAndTwoToThe128) {
  const long double faulting[] = {
      0x1p128L - 0x1p103L,
      -(0x1p128L - 0x1p103L),
      0x1p128L,
      0x1p200L,
      -0x1p16000L,
      std::numeric_limits<long double>::infinity(),
      std::numeric_limits<long double>::quiet_NaN(),
  };
  for (const long double value : faulting) {
    EXPECT_EQ(fault_of([&] { round_to_real(ExtendedReal::from_value(opaque(value))); }),
              error::OVERFLOW)
        << static_cast<double>(value);
  }
  const Real largest = opaque(std::numeric_limits<Real>::max());
  EXPECT_EQ(fault_of([&] { round_to_real(ExtendedReal(largest) * Real{2}); }), error::OVERFLOW);
}

TEST(StoreRule, TinyProductsUnderflowGraduallyWithoutFault) {
  const Real a20 = opaque(1e-20f);
  const Real a30 = opaque(1e-30f);
  Real p20 = -1;
  Real p30 = -1;
  EXPECT_EQ(fault_of([&] {
              p20 = round_to_real(ExtendedReal(a20) * a20);
              p30 = round_to_real(ExtendedReal(a30) * a30);
            }),
            std::nullopt);
  EXPECT_EQ(std::fpclassify(p20), FP_SUBNORMAL);
  EXPECT_EQ(bits_of(p20), 0x000116c2u);
  EXPECT_EQ(bits_of(p30), 0x00000000u);
}

TEST(StoreRule, DoubleValuesStoreWithOneRounding) {
  // A double just above a tie between two Reals: one rounding goes up.
  const double above_tie = 1.0 + 0x1p-24 + 0x1p-52;
  EXPECT_EQ(bits_of(round_to_real(ExtendedReal(opaque(above_tie)))), 0x3f800001u);
  EXPECT_EQ(fault_of([&] { round_to_real(ExtendedReal(opaque(1e39))); }), error::OVERFLOW);
}

struct IntegerCase {
  long double value;
  std::optional<std::int32_t> expected;  // nothing: "Overflow"
};

template <typename Convert>
void expect_conversions(std::span<const IntegerCase> cases, Convert convert) {
  for (const IntegerCase& c : cases) {
    std::int32_t got = 0;
    const auto fault = fault_of([&] { got = convert(ExtendedReal::from_value(opaque(c.value))); });
    if (c.expected) {
      EXPECT_EQ(fault, std::nullopt) << static_cast<double>(c.value);
      EXPECT_EQ(got, *c.expected) << static_cast<double>(c.value);
    } else {
      EXPECT_EQ(fault, error::OVERFLOW) << static_cast<double>(c.value);
    }
  }
}

TEST(IntegerConversion, SixteenBitsRoundToEvenAndTestTheRoundedValue) {
  const IntegerCase cases[] = {
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {3.5L, 4},
      {-2.5L, -2},
      {-0.5L, 0},
      {0.49999999L, 0},
      {-1.5L, -2},
      {7.0L, 7},
      {32767.0L, 32767},
      {32767.4L, 32767},
      {32767.5L, std::nullopt},
      {32768.0L, std::nullopt},
      {-32768.0L, -32768},
      {-32768.5L, -32768},
      {-32768.75L, std::nullopt},
      {-32769.0L, std::nullopt},
      {1e10L, std::nullopt},
      {std::numeric_limits<long double>::quiet_NaN(), std::nullopt},
  };
  expect_conversions(cases, [](ExtendedReal x) { return std::int32_t{real_to_integer(x)}; });
}

TEST(IntegerConversion, ThirtyTwoBitsRoundToEvenAndTestTheRoundedValue) {
  const IntegerCase cases[] = {
      {0.5L, 0},
      {2.5L, 2},
      {-2.5L, -2},
      {32767.5L, 32768},
      {-32768.75L, -32769},
      {2147483646.5L, 2147483646},
      {2147483647.0L, 2147483647},
      {2147483647.4L, 2147483647},
      {2147483647.5L, std::nullopt},
      {2147483648.0L, std::nullopt},
      {-2147483648.0L, std::numeric_limits<std::int32_t>::min()},
      {-2147483648.5L, std::numeric_limits<std::int32_t>::min()},
      {-2147483648.75L, std::nullopt},
      {-2147483649.0L, std::nullopt},
      {1e30L, std::nullopt},
  };
  expect_conversions(cases, [](ExtendedReal x) { return real_to_integer32(x); });
}

// A Real converts and compares as it is; anything wider must not be
// narrowed to a Real on the way.
TEST(IntegerConversion, WiderValuesTakeTheirOwnPath) {
  // As a Real, 2147483647.4 would be 2^31 and fault.
  EXPECT_EQ(real_to_integer32(ExtendedReal(opaque(2147483647.4))), 2147483647);
  // As Reals, these would be equal.
  EXPECT_EQ(compare_reals(ExtendedReal(opaque(1.0 + 1e-12)), ExtendedReal(opaque(1.0))), Ordering::greater);
  EXPECT_EQ(compare_reals(opaque(1.0f), ExtendedReal(opaque(1.0 - 1e-12))), Ordering::greater);
}

struct DivisionCase {
  Real dividend, divisor;
  std::optional<MessageNumber> fault;
};

TEST(Division, ZeroDivisorsFault) {
  const DivisionCase cases[] = {
      {1.0f, 0.0f, error::DIVISION_BY_ZERO},  {-1.0f, 0.0f, error::DIVISION_BY_ZERO},
      {1.0f, -0.0f, error::DIVISION_BY_ZERO}, {1e-45f, 0.0f, error::DIVISION_BY_ZERO},
      {0.0f, 0.0f, error::OVERFLOW},          {-0.0f, 0.0f, error::OVERFLOW},
      {0.0f, -0.0f, error::OVERFLOW},         {0.0f, 1.0f, std::nullopt},
      {1.0f, 1e-45f, std::nullopt},
  };
  for (const DivisionCase& c : cases) {
    EXPECT_EQ(fault_of([&] { (void)(ExtendedReal(opaque(c.dividend)) / opaque(c.divisor)); }),
              c.fault)
        << c.dividend << " / " << c.divisor;
  }
  // A subnormal divisor is an ordinary one: 1 / 2^-149 = 2^149, far beyond a Real.
  EXPECT_EQ((ExtendedReal(Real{1}) / opaque(1e-45f)).value(), 0x1p149L);
}

TEST(SquareRoot, IsCorrectlyRoundedAndFaultsOnNegativeValues) {
  EXPECT_EQ(square_root(ExtendedReal(opaque(Real{4}))).value(), 2.0L);
  EXPECT_EQ(square_root(ExtendedReal(opaque(Real{2}))).value(), std::sqrt(2.0L));
  EXPECT_NE(square_root(ExtendedReal(opaque(Real{2}))).value(), static_cast<long double>(std::sqrt(2.0)));
  EXPECT_EQ(bits_of(round_to_real(square_root(ExtendedReal(opaque(Real{0}))))), 0x00000000u);

  Real root_of_minus_zero = 1;
  EXPECT_EQ(fault_of([&] { root_of_minus_zero = round_to_real(square_root(ExtendedReal(opaque(-0.0f)))); }),
            std::nullopt);
  EXPECT_EQ(bits_of(root_of_minus_zero), 0x80000000u);

  for (const Real negative : {-1.0f, -1e-45f, -std::numeric_limits<Real>::max()}) {
    EXPECT_EQ(fault_of([&] { square_root(ExtendedReal(opaque(negative))); }), error::ILLEGAL_FUNCTION_CALL)
        << negative;
  }
}

#endif  // VORTANEX_HAS_X87

struct CompareCase {
  Real left, right;
  Ordering expected;
};

TEST(CompareReals, NumericOrderWithSignedZerosEqual) {
  const CompareCase cases[] = {
      {-0.0f, 0.0f, Ordering::equal},
      {0.0f, -0.0f, Ordering::equal},
      {1.0f, 2.0f, Ordering::less},
      {2.0f, 1.0f, Ordering::greater},
      {-1.0f, -2.0f, Ordering::greater},
      {1e-45f, 0.0f, Ordering::greater},
      {-1e-45f, -0.0f, Ordering::less},
      {16.0f, 15.0f, Ordering::greater},
      {real_from_bits(0x3f800001u), 1.0f, Ordering::greater},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(compare_reals(opaque(c.left), opaque(c.right)), c.expected)
        << c.left << " vs " << c.right;
  }
}

}  // namespace
}  // namespace vortanex
