// Whole integration steps on the software arithmetic against the x87 unit:
// the same trajectory bit for bit, step after step, through close passes,
// and the same fault at the same step. And NO87's tiny store in a run.
#if defined(__x86_64__) || defined(__i386__)
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "numeric/extended_number.h"
#include "numeric/floating_point.h"
#include "numeric/real.h"
#include "numeric/software_arithmetic.h"
#include "support/bare_step.h"

namespace vortanex {
namespace {

using testing::BareStars;
using Software = ExtendedNumber<SoftwareArithmetic>;
using No87 = ExtendedNumber<No87Arithmetic>;

// The first field where two star tables differ, or nothing.
std::optional<std::string> first_difference(const BareStars& a, const BareStars& b, int n) {
  const std::array<std::pair<const char*, const std::array<Real, testing::BARE_STARS> BareStars::*>, 7> fields = {{
      {"x", &BareStars::x}, {"y", &BareStars::y}, {"vx", &BareStars::vx}, {"vy", &BareStars::vy},
      {"m", &BareStars::m}, {"ax", &BareStars::ax}, {"ay", &BareStars::ay},
  }};
  for (const auto& [name, field] : fields) {
    for (int k = 0; k < n; ++k) {
      if (std::bit_cast<std::uint32_t>((a.*field)[k]) != std::bit_cast<std::uint32_t>((b.*field)[k])) {
        return std::string(name) + "[" + std::to_string(k + 1) + "]";
      }
    }
  }
  return std::nullopt;
}

// Random stars in a box, some heavy: in a few thousand steps some pass
// close to each other, which is where rounding matters most.
BareStars random_system(std::uint64_t seed, int n) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<float> position(-4.0f, 4.0f);
  std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
  BareStars stars;
  for (int k = 0; k < n; ++k) {
    stars.x[k] = position(random);
    stars.y[k] = position(random);
    stars.vx[k] = speed(random);
    stars.vy[k] = speed(random);
    stars.m[k] = k % 3 == 0 ? 1.0f : 1e-3f * static_cast<float>(k);
  }
  return stars;
}

template <typename Number>
std::optional<MessageNumber> step(BareStars& stars, int n, Real dt) {
  const auto caught = under_local_handler([&] { testing::bare_step<Number>(stars, n, dt); });
  if (!caught) return std::nullopt;
  return caught->number;
}

TEST(SoftwareSteps, RandomSystemsFollowTheUnitBitForBit) {
  NumericState numeric;
  reset_floating_point(numeric);
  int faulted_runs = 0;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    const int n = 2 + static_cast<int>(seed % 14);
    BareStars unit = random_system(seed, n);
    BareStars software = unit;
    for (int s = 0; s < 3000; ++s) {
      const auto unit_fault = step<ExtendedReal>(unit, n, 0.001f);
      const auto software_fault = step<Software>(software, n, 0.001f);
      ASSERT_EQ(unit_fault, software_fault) << "seed " << seed << ", step " << s;
      if (unit_fault) {
        ++faulted_runs;
        break;  // what a faulting store left behind is not part of the model
      }
      const auto difference = first_difference(unit, software, n);
      ASSERT_FALSE(difference.has_value()) << "seed " << seed << ", step " << s << ": " << *difference;
    }
  }
  RecordProperty("runs_ending_in_a_fault", faulted_runs);
}

TEST(SoftwareSteps, CloseStarsFaultAtTheSameStore) {
  // 10^-20 AU apart: the acceleration is far beyond the Real range.
  BareStars unit;
  unit.x = {0.0f, 1e-20f};
  unit.m = {1.0f, 1.0f};
  BareStars software = unit;
  EXPECT_EQ(step<ExtendedReal>(unit, 2, 0.01f), error::OVERFLOW);
  EXPECT_EQ(step<Software>(software, 2, 0.01f), error::OVERFLOW);
  EXPECT_EQ(step<No87>(software, 2, 0.01f), error::OVERFLOW);
}

// A star of 2.8E-45 solar masses 10 AU from a massless star 1: star 1's
// acceleration is about 1.1e-45, 2^-149 on the unit and on the x87-exact
// software, 0 under NO87, so only there star 1 never moves.
TEST(SoftwareSteps, No87StoresTheTinyAccelerationAsZero) {
  BareStars start;
  start.x = {0.0f, 10.0f};
  start.m = {0.0f, 2.8E-45f};
  BareStars unit = start;
  BareStars software = start;
  BareStars no87 = start;
  for (int s = 0; s < 100; ++s) {
    ASSERT_EQ(step<ExtendedReal>(unit, 2, 1.0f), std::nullopt);
    ASSERT_EQ(step<Software>(software, 2, 1.0f), std::nullopt);
    ASSERT_EQ(step<No87>(no87, 2, 1.0f), std::nullopt);
  }
  EXPECT_EQ(first_difference(unit, software, 2), std::nullopt);
  EXPECT_GT(std::bit_cast<std::uint32_t>(unit.vx[0]), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(no87.vx[0]), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(no87.x[0]), 0u);
}

}  // namespace
}  // namespace vortanex
#endif
