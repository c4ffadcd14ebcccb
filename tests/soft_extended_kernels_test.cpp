// The integer kernels of the software division and square roots, each
// against a plain definition: the quotient and remainder of a 128-bit
// division, the nearest integer root. The estimated division is the one of
// every machine without a 128-bit divide instruction, so it is checked
// here on every machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "numeric/software_arithmetic.h"

namespace vortanex {
namespace {

using soft_parts::Wide;

constexpr std::uint64_t J = std::uint64_t{1} << 63;
constexpr std::uint64_t ALL = ~std::uint64_t{0};

// Significands where the kernels' guesses are at their worst: the ends of
// the range, and values just off them.
std::vector<std::uint64_t> significands(std::uint64_t seed, int random_count) {
  std::vector<std::uint64_t> values = {J, J + 1, J + 2, ALL, ALL - 1, ALL - 2, J | (J >> 1), (J | (J >> 1)) - 1,
                                       J | 0x7FF, J | 0x800, ALL << 11, (ALL << 11) - 1, 0xB504F333F9DE6484u};
  std::mt19937_64 random(seed);
  for (int k = 0; k < random_count; ++k) {
    std::uint64_t value = random() | J;
    if (k % 4 == 0) value &= ALL << (random() % 64);  // trailing zeros
    if (k % 4 == 1) value |= (std::uint64_t{1} << (random() % 64)) - 1;  // trailing ones
    values.push_back(value | J);
  }
  return values;
}

TEST(SoftKernels, QuotientsAreThoseOfA128BitDivision) {
  const std::vector<std::uint64_t> values = significands(17, 1500);
  for (const std::uint64_t dividend : values) {
    for (const std::uint64_t divisor : values) {
      const int shift = dividend >= divisor ? 63 : 64;
      const Wide exact = Wide{dividend} << shift;
      const auto quotient = static_cast<std::uint64_t>(exact / divisor);
      const auto remainder = static_cast<std::uint64_t>(exact % divisor);
      const soft_parts::Quotient estimated = soft_parts::divide_significands_estimated(dividend, shift, divisor);
      const soft_parts::Quotient used = soft_parts::divide_significands(dividend, shift, divisor);
      ASSERT_EQ(estimated.quotient, quotient) << std::hex << dividend << " / " << divisor;
      ASSERT_EQ(estimated.remainder, remainder) << std::hex << dividend << " / " << divisor;
      ASSERT_EQ(used.quotient, quotient) << std::hex << dividend << " / " << divisor;
      ASSERT_EQ(used.remainder, remainder) << std::hex << dividend << " / " << divisor;
    }
  }
}

// The nearest integer m to the root of n: m^2 - m < n <= m^2 + m (that is
// (m - 1/2)^2 < n < (m + 1/2)^2, for integers), with m of 64 bits.
TEST(SoftKernels, IntegerRootsAreTheNearest) {
  for (const std::uint64_t significand : significands(23, 400000)) {
    for (const int shift : {63, 64}) {
      const Wide n = Wide{significand} << shift;
      const std::uint64_t root = soft_parts::nearest_root({significand, shift, 0});
      ASSERT_GE(root, J) << std::hex << significand << " << " << std::dec << shift;
      const Wide square = Wide{root} * root;
      ASSERT_LT(square - root, n) << std::hex << significand << " << " << std::dec << shift;
      ASSERT_LE(n, square + root) << std::hex << significand << " << " << std::dec << shift;
    }
  }
}

// The NO87 estimate: the root of significand x 2^(shift - 64) to nearest,
// that is (2r - 1)^2 < 4 value < (2r + 1)^2.
TEST(SoftKernels, ThirtyTwoBitEstimatesAreTheNearestRoots) {
  for (const std::uint64_t significand : significands(29, 400000)) {
    for (const int shift : {63, 64}) {
      const std::uint64_t root = soft_parts::nearest_root_32(significand, shift);
      const Wide four_value = Wide{significand} << (shift - 62);
      const Wide below = 2 * Wide{root} - 1;
      const Wide above = 2 * Wide{root} + 1;
      ASSERT_LT(below * below, four_value) << std::hex << significand << " " << std::dec << shift;
      ASSERT_GT(above * above, four_value) << std::hex << significand << " " << std::dec << shift;
    }
  }
}

}  // namespace
}  // namespace vortanex
