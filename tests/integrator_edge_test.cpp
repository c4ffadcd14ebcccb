// One integration step on small star tables whose results follow directly
// from the step's formulas.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "sim/gravity_integrator.h"
#include "sim/program_lines.h"
#include "support/star_fixture.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::bits_of;
using testing::StarState;

class Integrator : public ::testing::Test {
 protected:
  testing::TestProcess p;
  Process& process() { return *p; }
  const StarTable& table() { return p->program.stars; }

  void expect_accumulators_cleared() {
    for (int k = 0; k < MAX_STARS; ++k) {
      EXPECT_EQ(bits_of(table().ax[k]), 0u) << "ax of star " << k + 1;
      EXPECT_EQ(bits_of(table().ay[k]), 0u) << "ay of star " << k + 1;
    }
    EXPECT_EQ(p->program.integrator.coincident, 0.0f);
    EXPECT_EQ(p->subroutines.nesting, 0);
  }
};

TEST_F(Integrator, NoStarsChangeNothing) {
  StarTable& t = p->program.stars;
  for (int k = 0; k < MAX_STARS; ++k) {
    t.x[k] = static_cast<Real>(k) + 0.5f;
    t.y[k] = -static_cast<Real>(k);
    t.vx[k] = 1.0f;
    t.vy[k] = 2.0f;
    t.m[k] = 3.0f;
  }
  p->program.run.n = 0;
  p->program.run.dt = 0.5f;
  const StarTable before = t;
  ASSERT_EQ(testing::run_step(process()), std::nullopt);
  EXPECT_EQ(std::memcmp(&before, &t, sizeof before), 0);
}

TEST_F(Integrator, OneStarMovesInAStraightLine) {
  // Star 2 lies beyond the star count: its large mass must not pull.
  const std::array<StarState, 2> stars{
      {{1.0f, -2.0f, 0.5f, 0.25f, 1.0f}, {1.5f, -2.0f, 0.0f, 0.0f, 1000.0f}}};
  testing::place_stars(process(), stars, 0.125f);
  p->program.run.n = 1;
  for (int step = 1; step <= 4; ++step) {
    ASSERT_EQ(testing::run_step(process()), std::nullopt);
    const StarState s = testing::star_state(process(), 1);
    EXPECT_EQ(s.x, 1.0f + 0.0625f * static_cast<Real>(step));
    EXPECT_EQ(s.y, -2.0f + 0.03125f * static_cast<Real>(step));
    EXPECT_EQ(s.vx, 0.5f);
    EXPECT_EQ(s.vy, 0.25f);
  }
  const StarState other = testing::star_state(process(), 2);
  EXPECT_EQ(other.x, 1.5f);
  EXPECT_EQ(other.vx, 0.0f);
  expect_accumulators_cleared();
}

TEST_F(Integrator, TwoUnitMassesAtRestFallTogether) {
  const Real dt = 0.01f;
  const std::array<StarState, 2> stars{
      {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f, 1.0f}}};
  testing::place_stars(process(), stars, dt);
  ASSERT_EQ(testing::run_step(process()), std::nullopt);

  // accel = 1 / (1 x 1) x G, stored: G rounded to Real. Then ax = 1 x a,
  // vx = a dt and x = vx dt, each product of two Reals exact in double
  // and rounded once.
  const float a = static_cast<float>(GRAVITY_CONSTANT);
  const float vx = static_cast<float>(double{a} * double{dt});
  const float x = static_cast<float>(double{vx} * double{dt});
  // Star 2: the same velocity, negated, added to its position 1 (the
  // product is exact in double, the sum then rounds once to double and to
  // Real; it is far from a tie either way).
  const float x2 = static_cast<float>(-double{vx} * double{dt} + 1.0);

  const StarState s1 = testing::star_state(process(), 1);
  const StarState s2 = testing::star_state(process(), 2);
  EXPECT_EQ(bits_of(s1.vx), bits_of(vx));
  EXPECT_EQ(bits_of(s1.x), bits_of(x));
  EXPECT_EQ(bits_of(s2.vx), bits_of(-vx));
  EXPECT_EQ(bits_of(s2.x), bits_of(x2));
  for (const StarState& s : {s1, s2}) {
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_EQ(s.vy, 0.0f);
  }
  expect_accumulators_cleared();
  // The working variables hold the last pair handled, (2, 2).
  EXPECT_EQ(p->program.integrator.r, 0.0f);
}

TEST_F(Integrator, CoincidentStarsExertNoForce) {
  const std::array<StarState, 2> stars{
      {{3.0f, 4.0f, 0.5f, -0.25f, 1.0f}, {3.0f, 4.0f, 0.5f, -0.25f, 2.0f}}};
  testing::place_stars(process(), stars, 0.5f);
  for (int step = 1; step <= 3; ++step) {
    ASSERT_EQ(testing::run_step(process()), std::nullopt);
    for (int star = 1; star <= 2; ++star) {
      const StarState s = testing::star_state(process(), star);
      EXPECT_EQ(s.vx, 0.5f);
      EXPECT_EQ(s.vy, -0.25f);
      EXPECT_EQ(s.x, 3.0f + 0.25f * static_cast<Real>(step));
      EXPECT_EQ(s.y, 4.0f - 0.125f * static_cast<Real>(step));
    }
  }
  expect_accumulators_cleared();
}

TEST_F(Integrator, MasslessStarLeavesTheOthersUnchanged) {
  const std::vector<StarState> three{{0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
                                     {1.0f, 0.0f, 0.0f, 6.2831853f, 3e-6f},
                                     {-2.0f, 0.5f, 0.3f, -4.0f, 0.01f}};
  std::vector<StarState> four = three;
  four.insert(four.begin() + 1, StarState{0.3f, -2.0f, 1.0f, 1.0f, 0.0f});

  testing::TestProcess other;
  testing::place_stars(process(), three, 0.001f);
  testing::place_stars(*other, four, 0.001f);
  for (int step = 0; step < 200; ++step) {
    ASSERT_EQ(testing::run_step(process()), std::nullopt);
    ASSERT_EQ(testing::run_step(*other), std::nullopt);
  }
  for (int star = 1; star <= 3; ++star) {
    const StarState a = testing::star_state(process(), star);
    const StarState b = testing::star_state(*other, star == 1 ? 1 : star + 1);
    EXPECT_EQ(bits_of(a.x), bits_of(b.x)) << star;
    EXPECT_EQ(bits_of(a.y), bits_of(b.y)) << star;
    EXPECT_EQ(bits_of(a.vx), bits_of(b.vx)) << star;
    EXPECT_EQ(bits_of(a.vy), bits_of(b.vy)) << star;
  }
  // It is attracted all the same.
  EXPECT_NE(testing::star_state(*other, 2).vx, 1.0f);
}

struct CloseCase {
  Real separation;
  bool overflows;
};

// G / r^2 exceeds the largest Real below about 3.4e-19 AU for unit masses.
TEST_F(Integrator, CloseUnitMassesOverflowTheAccelerationStore) {
  const CloseCase cases[] = {{1e-20f, true}, {3e-19f, true}, {4e-19f, false}, {1e-18f, false}};
  for (const CloseCase& c : cases) {
    testing::TestProcess fresh;
    const std::array<StarState, 2> stars{
        {{0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, {c.separation, 0.0f, 0.0f, 0.0f, 1.0f}}};
    testing::place_stars(*fresh, stars, 1e-30f);
    const auto fault = testing::run_step(*fresh);
    if (!c.overflows) {
      EXPECT_EQ(fault, std::nullopt) << c.separation;
      continue;
    }
    ASSERT_TRUE(fault.has_value()) << c.separation;
    EXPECT_EQ(fault->number, error::OVERFLOW);
    EXPECT_EQ(fresh->run.current_statement, position_of(Statement::acceleration_accel));
    EXPECT_EQ(fresh->program.integrator.i, 1.0f);
    EXPECT_EQ(fresh->program.integrator.j, 2.0f);
    EXPECT_EQ(fresh->program.stars.ax[0], 0.0f);  // the store did not complete
  }
}

TEST_F(Integrator, EveryAccessIsBoundsTested) {
  std::vector<StarState> stars(15, StarState{});
  for (std::size_t k = 0; k < stars.size(); ++k) stars[k].x = static_cast<Real>(k);
  testing::place_stars(process(), stars, 0.1f);
  p->program.run.n = 16;  // one past the table
  const auto fault = testing::run_step(process());
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->number, error::SUBSCRIPT_OUT_OF_RANGE);
  EXPECT_EQ(p->run.current_statement, position_of(Statement::separation_dx));
  EXPECT_EQ(p->program.integrator.j, 16.0f);
}

}  // namespace
}  // namespace vortanex
