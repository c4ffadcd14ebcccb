// The software extended format against the MPFR model, on any machine:
// the x87-exact operations, stores and conversions, and the NO87 variant's
// Newton square root step by step. Also the NO87 corners, each with a case
// where it changes a stored Real.
#ifdef VORTANEX_HAVE_MPFR
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "numeric/extended_number.h"
#include "numeric/message_number.h"
#include "numeric/runtime_error.h"
#include "numeric/software_arithmetic.h"
#include "support/mpfr_oracle.h"
#include "support/soft_operands.h"

namespace vortanex {
namespace {

using testing::describe;
using testing::OracleNumber;
using testing::SoftOperandSource;

constexpr int BIAS = 16383;

OracleNumber oracle_of(SoftExtended x) {
  // significand x 2^(field - bias - 63), field 0 read as 1.
  const int field = x.biased_exponent() == 0 ? 1 : static_cast<int>(x.biased_exponent());
  return OracleNumber::of_parts({x.negative(), x.significand, field - BIAS - 63});
}

SoftExtended soft_of(const OracleNumber& x) {
  const OracleNumber::Parts parts = x.parts();
  const std::uint16_t sign = parts.negative ? 0x8000 : 0;
  if (x.is_infinite()) return SoftExtended{std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7FFF)};
  if (x.is_zero()) return SoftExtended{0, sign};
  const long field = parts.exponent + 63 + BIAS;
  if (field >= 1) return SoftExtended{parts.significand, static_cast<std::uint16_t>(sign | field)};
  return SoftExtended{parts.significand >> (1 - field), sign};  // a denormal, exact
}

template <typename Compute>
std::optional<MessageNumber> fault_of(Compute&& compute) {
  const auto caught = under_local_handler(std::forward<Compute>(compute));
  if (!caught) return std::nullopt;
  return caught->number;
}

bool is_finite(SoftExtended x) {
  const SoftClass c = classify(x);
  return c == SoftClass::zero || c == SoftClass::finite;
}

// A finite operand of any kind the oracle can hold.
SoftExtended finite_operand(SoftOperandSource& source) {
  SoftExtended x;
  do {
    x = source.any();
  } while (!is_finite(x));
  return x;
}

// Two positive normals equal or next to each other.
bool within_one_unit(SoftExtended a, SoftExtended b) {
  if (a.biased_exponent() < b.biased_exponent()) std::swap(a, b);
  constexpr std::uint64_t J = std::uint64_t{1} << 63;
  if (a.biased_exponent() == b.biased_exponent()) {
    return a.significand - b.significand <= 1 || b.significand - a.significand <= 1;
  }
  return a.biased_exponent() == b.biased_exponent() + 1 && a.significand == J && b.significand == ~std::uint64_t{0};
}

constexpr int RANDOM_CASES = 100000;

TEST(SoftOracle, ArithmeticAgreesBitForBit) {
  SoftOperandSource source(314159);
  for (int k = 0; k < RANDOM_CASES; ++k) {
    const SoftExtended a = finite_operand(source);
    SoftExtended b = source.coin() ? source.addend_for(a) : finite_operand(source);
    if (!is_finite(b)) b = a;
    const OracleNumber x = oracle_of(a);
    const OracleNumber y = oracle_of(b);
    ASSERT_EQ(soft::add(a, b), soft_of(x + y)) << describe(a) << " + " << describe(b);
    ASSERT_EQ(soft::subtract(a, b), soft_of(x - y)) << describe(a) << " - " << describe(b);
    ASSERT_EQ(soft::multiply(a, b), soft_of(x * y)) << describe(a) << " * " << describe(b);
    if (y.is_zero()) {
      ASSERT_EQ(fault_of([&] { soft::divide(a, b); }), x.is_zero() ? error::OVERFLOW : error::DIVISION_BY_ZERO);
    } else {
      ASSERT_EQ(soft::divide(a, b), soft_of(x / y)) << describe(a) << " / " << describe(b);
    }
    const SoftExtended radicand = source.coin() ? source.near_square() : a;
    if (radicand.negative() && classify(radicand) != SoftClass::zero) {
      ASSERT_EQ(fault_of([&] { soft::square_root(radicand); }), error::ILLEGAL_FUNCTION_CALL);
    } else {
      ASSERT_EQ(soft::square_root(radicand), soft_of(oracle_sqrt(oracle_of(radicand)))) << describe(radicand);
    }
  }
}

TEST(SoftOracle, StoresAndIntegerConversionsAgree) {
  SoftOperandSource source(2718);
  for (int k = 0; k < RANDOM_CASES; ++k) {
    SoftExtended x = source.coin() ? source.store_value() : source.integer_value();
    if (!is_finite(x)) continue;
    const OracleNumber oracle = oracle_of(x);
    Real stored = 0;
    const auto fault = fault_of([&] { stored = soft::round_to_real(x); });
    if (const std::optional<float> expected = oracle.store()) {
      ASSERT_EQ(fault, std::nullopt) << describe(x);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(*expected)) << describe(x);
    } else {
      ASSERT_EQ(fault, error::OVERFLOW) << describe(x);
    }
    for (const int bits : {16, 32}) {
      std::int32_t got = 0;
      const auto conversion_fault =
          fault_of([&] { got = bits == 16 ? std::int32_t{soft::real_to_integer(x)} : soft::real_to_integer32(x); });
      if (const auto expected = oracle.nearest_integer(bits)) {
        ASSERT_EQ(conversion_fault, std::nullopt) << describe(x);
        ASSERT_EQ(got, *expected) << describe(x);
      } else {
        ASSERT_EQ(conversion_fault, error::OVERFLOW) << describe(x);
      }
    }
  }
}

// The Newton root is the oracle's step by step, and at most one unit of
// the 64th bit away from the correctly rounded root; now and then it is.
TEST(SoftOracle, NewtonSquareRootFollowsItsStepsAndStaysWithinOneUnit) {
  SoftOperandSource source(1618);
  int differing = 0;
  for (int k = 0; k < RANDOM_CASES; ++k) {
    SoftExtended x = source.coin() ? source.near_square() : finite_operand(source);
    x.sign_exponent &= 0x7FFF;
    if (classify(x) == SoftClass::zero) continue;
    const SoftExtended newton = soft::newton_square_root(x);
    const SoftExtended correct = soft::square_root(x);
    ASSERT_EQ(newton, soft_of(oracle_newton_sqrt(oracle_of(x)))) << describe(x);
    ASSERT_TRUE(within_one_unit(newton, correct)) << describe(x) << ": " << describe(newton) << " against " << describe(correct);
    if (newton != correct) ++differing;
  }
  EXPECT_GT(differing, 0);
  RecordProperty("newton_roots_one_unit_off", differing);
}

// NO87's square root changes a stored Real only when the root lies within a
// unit of the 64th bit of a half-way point between two Reals. Such
// operands lie next to the squares of those half-way points; the search
// finds one and the MPFR model confirms both roots.
TEST(No87, NewtonSquareRootCanChangeAStoredReal) {
  SoftOperandSource source(271828);
  std::optional<SoftExtended> found;
  for (int k = 0; k < 100000 && !found; ++k) {
    // A half-way point: 24 random bits and a 25th one set.
    // A half-way point between two Reals: 24 random bits and half a unit.
    const double half_way = static_cast<double>((1u << 23) | (source.bits() & 0x7FFFFFu)) + 0.5;
    const SoftExtended y = soft::widen(std::ldexp(half_way, static_cast<int>(source.pick(40)) - 40));
    SoftExtended x = soft::multiply(y, y);
    x.significand += source.pick(17) - 8;
    x.significand |= std::uint64_t{1} << 63;
    if (soft::round_to_real(soft::newton_square_root(x)) != soft::round_to_real(soft::square_root(x))) found = x;
  }
  ASSERT_TRUE(found.has_value());
  const SoftExtended x = *found;
  using Software = ExtendedNumber<SoftwareArithmetic>;
  using No87 = ExtendedNumber<No87Arithmetic>;
  const Real x87_stored = round_to_real(square_root(Software::from_value(x)));
  const Real no87_stored = round_to_real(square_root(No87::from_value(x)));
  EXPECT_NE(x87_stored, no87_stored) << describe(x);
  EXPECT_EQ(soft::square_root(x), soft_of(oracle_sqrt(oracle_of(x)))) << describe(x);
  EXPECT_EQ(soft::newton_square_root(x), soft_of(oracle_newton_sqrt(oracle_of(x)))) << describe(x);
  // One unit of a Real apart, on either side of the half-way point.
  const std::int32_t gap = std::bit_cast<std::int32_t>(x87_stored) - std::bit_cast<std::int32_t>(no87_stored);
  EXPECT_TRUE(gap == 1 || gap == -1) << describe(x);
}

struct StoreCase {
  const char* what;
  SoftExtended value;
  std::uint32_t x87_bits;
  std::uint32_t no87_bits;
};

TEST(No87, StoresTinyValuesAndNegativeZeroAsPlusZero) {
  using testing::extended;
  const StoreCase cases[] = {
      {"-0", extended(0x8000, 0), 0x80000000u, 0},
      {"+0", extended(0, 0), 0, 0},
      {"three quarters of 2^-149 rounds up to it", extended(BIAS - 150, 0xC000000000000000u), 1, 0},
      {"and its negative", extended(0x8000 | (BIAS - 150), 0xC000000000000000u), 0x80000001u, 0},
      {"just above half of 2^-149", extended(BIAS - 150, 0x8000000000000001u), 1, 0},
      {"half of 2^-149 is a tie to 0", extended(BIAS - 150, 0x8000000000000000u), 0, 0},
      {"a negative value rounding to -0", extended(0x8000 | (BIAS - 160), 0x8000000000000000u), 0x80000000u, 0},
      {"2^-149 itself stays", extended(BIAS - 149, 0x8000000000000000u), 1, 1},
      {"and its negative", extended(0x8000 | (BIAS - 149), 0x8000000000000000u), 0x80000001u, 0x80000001u},
      {"just below 2^-149", extended(BIAS - 150, 0xFFFFFFFFFFFFFFFFu), 1, 0},
      {"a larger subnormal", extended(BIAS - 140, 0x8000000000000000u), 0x200, 0x200},
      {"a denormal of the extended format", extended(0, 1), 0, 0},
      {"one", extended(BIAS, 0x8000000000000000u), 0x3F800000u, 0x3F800000u},
  };
  for (const StoreCase& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(SoftwareArithmetic::round_to_real(c.value)), c.x87_bits) << c.what;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(No87Arithmetic::round_to_real(c.value)), c.no87_bits) << c.what;
  }
  // The faults stay those of the store rule.
  for (const SoftExtended overflow : {extended(BIAS + 127, 0xFFFFFF8000000000u), extended(0xFFFF, 1ull << 63)}) {
    EXPECT_EQ(fault_of([&] { No87Arithmetic::round_to_real(overflow); }), error::OVERFLOW) << describe(overflow);
  }
}

// A star of 2.8E-45 solar masses 10 AU from star 1 gives it an acceleration
// of about 1.1e-45: the x87 store gives the smallest subnormal, 2^-149;
// NO87's gives 0.
template <typename Number>
Real acceleration(Real mass, Real distance) {
  return round_to_real(Number(mass) / (Number(distance) * distance) * GRAVITY_CONSTANT);
}

TEST(No87, TinyAccelerationStoresAsZero) {
  const Real mass = 2.8E-45f;
  const Real distance = 10;
  EXPECT_EQ(std::bit_cast<std::uint32_t>(acceleration<ExtendedNumber<SoftwareArithmetic>>(mass, distance)), 1u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(acceleration<ExtendedNumber<No87Arithmetic>>(mass, distance)), 0u);
  // The arithmetic before the store is the same.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(acceleration<ExtendedNumber<No87Arithmetic>>(mass * 4, distance)),
            std::bit_cast<std::uint32_t>(acceleration<ExtendedNumber<SoftwareArithmetic>>(mass * 4, distance)));
}

}  // namespace
}  // namespace vortanex
#endif
