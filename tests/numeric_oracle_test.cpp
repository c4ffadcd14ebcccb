// The numeric model against an independent MPFR model of the same
// arithmetic, on seeded random operands: every intermediate bit for bit,
// every store, every fault.
#include "numeric/host_machine.h"
// The x87 unit's own model against MPFR; the software arithmetic has its
// own (soft_extended_oracle_test.cpp).
#if defined(VORTANEX_HAVE_MPFR) && VORTANEX_HAS_X87
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>

#include "numeric/real.h"
#include "support/mpfr_oracle.h"

namespace vortanex {
namespace {

using testing::OracleNumber;

// Turns a fault into a value a test can compare: the number of the caught fault, or nothing when
// the computation ran through. The computation's own result is not passed on, so callers store it
// in a captured variable.
template <typename Compute>
std::optional<MessageNumber> fault_of(Compute&& compute) {
  const auto caught = under_local_handler(std::forward<Compute>(compute));
  if (!caught) return std::nullopt;
  return caught->number;
}

// Equal as extended-format numbers, the sign of zero included.
::testing::AssertionResult same_extended(long double model, long double oracle) {
  // The == alone takes +0 and -0 as equal, hence the sign check. A NaN on either side compares
  // unequal and so is reported as a failure.
  if (model == oracle && std::signbit(model) == std::signbit(oracle)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << std::hexfloat << "model " << model << ", oracle " << oracle;
}

// Operands from the whole Real range, from a narrow range where sums
// cancel and round, and special values.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  // Draws 0 to 2 of the eight each take a special kind of operand; the other five fall to the
  // default branch.
  float real() {
    switch (pick(8)) {
      case 0: {  // any finite bit pattern, subnormals included
        float value;
        do {
          // A pattern with all exponent bits set is an infinity or a NaN, about one in 256, and is
          // drawn again.
          value = std::bit_cast<float>(static_cast<std::uint32_t>(random_()));
        } while (!std::isfinite(value));
        return value;
      }
      case 1: {
        const float specials[] = {0.0f, -0.0f, 1.0f, -1.0f, 0x1p-149f, 0x1.fffffep127f, 0x1p-126f};
        return specials[pick(std::size(specials))];
      }
      case 2:  // small integers and halves
        // The cast to int comes before the subtraction, which would wrap around in unsigned
        // arithmetic. The results run from -16.0 (draw 0) to 15.5 (draw 63).
        return static_cast<float>(static_cast<int>(pick(64)) - 32) / 2.0f;
      default: {  // exponents near 0: sums of these cancel and round
        const int exponent = static_cast<int>(pick(41)) - 20;
        // The draw is below 2^23 and so converts to float exactly; the significand is a multiple
        // of 2^-23 in [1, 2), with no rounding before the value reaches the models.
        const float significand = 1.0f + static_cast<float>(pick(1u << 23)) * 0x1p-23f;
        return (pick(2) != 0 ? -1.0f : 1.0f) * std::ldexp(significand, exponent);
      }
    }
  }

  double dbl() {
    if (pick(4) == 0) return 39.4784176;
    // Shifting out 12 of the 64 bits leaves 52, which a double holds exactly. The full 53-bit
    // significand gives operands finer than any Real.
    const double significand = 1.0 + static_cast<double>(random_() >> 12) * 0x1p-52;
    return (pick(2) != 0 ? -1.0 : 1.0) * std::ldexp(significand, static_cast<int>(pick(81)) - 40);
  }

  // A number from 0 to count - 1; count must not be zero.
  std::uint64_t pick(std::uint64_t count) { return random_() % count; }

 private:
  std::mt19937_64 random_;
};

// The random test casts a draw of 0 to 3 to this type, so a further operation needs a wider draw
// there.
enum class Op { add, subtract, multiply, divide };

// The same value carried through both models. Each half is computed only from its own kind, so a
// difference between them shows where the models part.
struct Pair {
  ExtendedReal model;
  OracleNumber oracle;
};

// One operation in both models. A zero divisor is checked for its fault
// and gives nothing.
std::optional<Pair> apply(Op op, const Pair& a, const Pair& b) {
  switch (op) {
    case Op::add:
      return Pair{a.model + b.model, a.oracle + b.oracle};
    case Op::subtract:
      return Pair{a.model - b.model, a.oracle - b.oracle};
    case Op::multiply:
      return Pair{a.model * b.model, a.oracle * b.oracle};
    case Op::divide:
      // The oracle decides whether the divisor is zero, so the expected fault does not rest on the
      // model under test: 0/0 must give OVERFLOW, 1/0 DIVISION_BY_ZERO.
      if (b.oracle.is_zero()) {
        const MessageNumber expected =
            a.oracle.is_zero() ? error::OVERFLOW : error::DIVISION_BY_ZERO;
        EXPECT_EQ(fault_of([&] { (void)(a.model / b.model); }), expected);
        return std::nullopt;
      }
      return Pair{a.model / b.model, a.oracle / b.oracle};
  }
  return std::nullopt;
}

// An empty store from the oracle means that the value does not fit a Real, and the model must then
// fault.
void expect_same_store(const Pair& value, std::uint64_t case_number) {
  Real stored = 0;
  const auto fault = fault_of([&] { stored = round_to_real(value.model); });
  const std::optional<float> expected = value.oracle.store();
  if (!expected) {
    EXPECT_EQ(fault, error::OVERFLOW) << "case " << case_number;
    return;
  }
  // Leaves only this helper, not the calling test; the random test therefore asks for failures
  // itself at the end of a case.
  ASSERT_EQ(fault, std::nullopt) << "case " << case_number;
  // Comparing bits tells -0 from +0, which a float comparison would not.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(stored), std::bit_cast<std::uint32_t>(*expected))
      << "case " << case_number << std::hexfloat << " value " << value.model.value();
}

constexpr std::uint64_t RANDOM_CASES = 300000;

TEST(NumericOracle, RandomExpressionsAgreeBitForBit) {
  OperandSource source(20261222);
  for (std::uint64_t k = 0; k < RANDOM_CASES; ++k) {
    // One operand in six is a double, the rest are Reals. The value is drawn once and handed to
    // both models.
    auto operand = [&]() -> Pair {
      if (source.pick(6) == 0) {
        const double d = source.dbl();
        return Pair{ExtendedReal(d), OracleNumber(d)};
      }
      const float f = source.real();
      return Pair{ExtendedReal(f), OracleNumber(f)};
    };
    const Pair a = operand();
    const Pair b = operand();
    const Pair c = operand();
    // (a op b) op c: the second operation works on a 64-bit intermediate.
    const auto first = apply(static_cast<Op>(source.pick(4)), a, b);
    if (!first) continue;
    ASSERT_TRUE(same_extended(first->model.value(), first->oracle.to_extended())) << "case " << k;
    const auto second = apply(static_cast<Op>(source.pick(4)), *first, c);
    if (!second) continue;
    ASSERT_TRUE(same_extended(second->model.value(), second->oracle.to_extended())) << "case " << k;
    expect_same_store(*second, k);

    // A negative zero has a square root, so it goes to the other branch.
    if (second->oracle.is_negative() && !second->oracle.is_zero()) {
      EXPECT_EQ(fault_of([&] { square_root(second->model); }), error::ILLEGAL_FUNCTION_CALL);
    } else {
      const Pair root{square_root(second->model), oracle_sqrt(second->oracle)};
      ASSERT_TRUE(same_extended(root.model.value(), root.oracle.to_extended())) << "case " << k;
      expect_same_store(root, k);
    }
    if (::testing::Test::HasFailure()) return;  // one report is enough
  }
}

TEST(NumericOracle, StoreThresholdAgreesWithRoundingToSinglePrecision) {
  // Around 2^128 - 2^103 the extended format steps by 2^64.
  for (const long double base : {0x1p128L - 0x1p103L, -(0x1p128L - 0x1p103L)}) {
    for (int steps = -3; steps <= 3; ++steps) {
      // The sign factor makes positive steps grow the magnitude for both bases: step 1 is just
      // beyond the threshold, step -1 just inside it.
      const long double value = base + (base > 0 ? 1 : -1) * steps * 0x1p64L;
      expect_same_store(Pair{ExtendedReal::from_value(value), OracleNumber::of_extended(value)},
                        static_cast<std::uint64_t>(steps + 3));
    }
  }
}

TEST(NumericOracle, IntegerConversionsAgreeNearHalves) {
  OperandSource source(7);
  const long double centres[] = {0.0L, 32767.0L, -32768.0L, 2147483647.0L, -2147483648.0L};
  const long double fractions[] = {0.0L, 0.25L, 0.5L, 0.75L, 0x1p-20L, 0.5L - 0x1p-30L};
  for (int k = 0; k < 20000; ++k) {
    const long double centre = centres[source.pick(std::size(centres))];
    const long double whole = static_cast<long double>(static_cast<int>(source.pick(9)) - 4);
    const long double fraction = fractions[source.pick(std::size(fractions))];
    // The centres are zero and the limits of 16 and 32 bits. For example, 32767 + 0 + 0.5 lies
    // halfway between the largest 16-bit integer and the first that does not fit. Even 2147483647
    // + 0.5 - 2^-30 is exact in the 64-bit significand, so a near half stays distinct from a half.
    const long double value = centre + whole + (source.pick(2) != 0 ? fraction : -fraction);
    const OracleNumber oracle = OracleNumber::of_extended(value);
    const ExtendedReal model = ExtendedReal::from_value(value);

    // Held in 32 bits like got32, so that the two tuples below have one type and can share a
    // braced list.
    std::int32_t got16 = 0;
    const auto fault16 = fault_of([&] { got16 = real_to_integer(model); });
    const auto expected16 = oracle.nearest_integer(16);
    std::int32_t got32 = 0;
    const auto fault32 = fault_of([&] { got32 = real_to_integer32(model); });
    const auto expected32 = oracle.nearest_integer(32);
    for (const auto& [fault, got, expected] :
         {std::tuple{fault16, got16, expected16}, std::tuple{fault32, got32, expected32}}) {
      if (expected) {
        EXPECT_EQ(fault, std::nullopt) << std::hexfloat << value;
        EXPECT_EQ(got, *expected) << std::hexfloat << value;
      } else {
        EXPECT_EQ(fault, error::OVERFLOW) << std::hexfloat << value;
      }
    }
    if (::testing::Test::HasFailure()) return;
  }
}

// Reals go through their own conversion and comparison; they must agree
// with the oracle and with the extended path.
TEST(NumericOracle, RealConversionsAndComparisonsAgree) {
  OperandSource source(11);
  for (int k = 0; k < 100000; ++k) {
    // The second kind runs from -35000 to 34999.5 in halves, all exact in a float, and so crosses
    // both 16-bit limits.
    const float value =
        source.pick(2) != 0
            ? source.real()
            : static_cast<float>(static_cast<int>(source.pick(140000)) - 70000) / 2.0f;
    const float other = source.real();
    const OracleNumber oracle(value);
    for (const int bits : {16, 32}) {
      std::int32_t got = 0;
      const auto fault = fault_of([&] {
        got = bits == 16 ? std::int32_t{real_to_integer(value)} : real_to_integer32(value);
      });
      const auto expected = oracle.nearest_integer(bits);
      if (expected) {
        ASSERT_EQ(fault, std::nullopt) << std::hexfloat << value;
        ASSERT_EQ(got, *expected) << std::hexfloat << value;
      } else {
        ASSERT_EQ(fault, error::OVERFLOW) << std::hexfloat << value;
      }
    }
    // Widening a Real is exact, so the extended comparison must order the pair in the same way.
    ASSERT_EQ(compare_reals(value, other), compare_reals(ExtendedReal(value), ExtendedReal(other)))
        << std::hexfloat << value << " vs " << other;
  }
}

}  // namespace
}  // namespace vortanex
#endif
