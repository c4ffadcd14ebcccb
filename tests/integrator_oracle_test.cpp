// A multi-star run of advance_step against the step written out afresh on
// the MPFR model of the arithmetic, compared bit for bit after every step.
#ifdef VORTANEX_HAVE_MPFR
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "support/mpfr_oracle.h"
#include "support/star_fixture.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::bits_of;
using testing::OracleNumber;
using testing::StarState;

struct OracleStar {
  float x = 0, y = 0, vx = 0, vy = 0, m = 0, ax = 0, ay = 0;
};

// Every assignment stores through the oracle's rounding to single precision.
float store(const OracleNumber& value) {
  const std::optional<float> stored = value.store();
  EXPECT_TRUE(stored.has_value()) << "the reference run overflowed";
  return stored.value_or(0.0f);
}

// Semi-implicit Euler: for each star, the pull of every other star in
// ascending order from the positions at the start of the step, then its
// velocity; afterwards every position with the new velocity.
void oracle_step(std::vector<OracleStar>& stars, float dt) {
  const OracleNumber gravity(39.4784176);
  for (OracleStar& a : stars) {
    for (const OracleStar& b : stars) {
      const float dx = store(OracleNumber(b.x) - a.x);
      const float dy = store(OracleNumber(b.y) - a.y);
      const float r = store(oracle_sqrt(OracleNumber(dx) * dx + OracleNumber(dy) * dy));
      if (r == 0.0f) continue;  // the star itself, or one at the same point
      const float accel = store(OracleNumber(b.m) / (OracleNumber(r) * r) * gravity);
      a.ax = store(OracleNumber(dx) / r * accel + a.ax);
      a.ay = store(OracleNumber(dy) / r * accel + a.ay);
    }
    a.vx = store(OracleNumber(a.ax) * dt + a.vx);
    a.vy = store(OracleNumber(a.ay) * dt + a.vy);
  }
  for (OracleStar& a : stars) {
    a.x = store(OracleNumber(a.vx) * dt + a.x);
    a.ax = 0;
    a.y = store(OracleNumber(a.vy) * dt + a.y);
    a.ay = 0;
  }
}

TEST(IntegratorOracle, FiveStarsAgreeBitForBitOverManySteps) {
  // A sun, a planet, a close binary of unequal masses and a massless
  // visitor: pulls of every size, and a star of mass 0.
  const std::vector<StarState> initial{
      {0.0f, 0.0f, 0.0f, 0.0f, 1.0f},    {1.0f, 0.0f, 0.0f, 6.2831853f, 3.0035e-6f},
      {3.0f, 1.0f, -1.0f, 2.5f, 0.2f},   {3.25f, 1.0f, -1.0f, 6.0f, 0.05f},
      {-4.0f, -3.0f, 1.5f, 0.75f, 0.0f},
  };
  constexpr float dt = 0.002f;
  constexpr int STEPS = 400;

  testing::TestProcess p;
  testing::place_stars(*p, initial, dt);
  std::vector<OracleStar> reference;
  for (const StarState& s : initial) reference.push_back({s.x, s.y, s.vx, s.vy, s.m, 0, 0});

  for (int step = 1; step <= STEPS; ++step) {
    ASSERT_EQ(testing::run_step(*p), std::nullopt) << "step " << step;
    oracle_step(reference, dt);
    for (std::size_t k = 0; k < reference.size(); ++k) {
      const StarState got = testing::star_state(*p, static_cast<int>(k + 1));
      const OracleStar& want = reference[k];
      ASSERT_EQ(bits_of(got.x), bits_of(want.x)) << "x, star " << k + 1 << ", step " << step;
      ASSERT_EQ(bits_of(got.y), bits_of(want.y)) << "y, star " << k + 1 << ", step " << step;
      ASSERT_EQ(bits_of(got.vx), bits_of(want.vx)) << "vx, star " << k + 1 << ", step " << step;
      ASSERT_EQ(bits_of(got.vy), bits_of(want.vy)) << "vy, star " << k + 1 << ", step " << step;
      ASSERT_EQ(p->program.stars.ax[k], 0.0f);
      ASSERT_EQ(p->program.stars.ay[k], 0.0f);
    }
  }
  // The run went somewhere: the binary has turned about its centre.
  EXPECT_NE(bits_of(testing::star_state(*p, 3).vx), bits_of(initial[2].vx));
}

}  // namespace
}  // namespace vortanex
#endif
