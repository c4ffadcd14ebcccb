// Whole runs under NO87: start-up selects the NO87 software, and its tiny
// store changes where a star ends up. A star of 2.8E-45 solar masses 10 AU
// from a massless star 1 gives star 1 an acceleration of about 1.1e-45,
// which the x87 (and its exact software twin) stores as 2^-149 and NO87
// stores as 0: only under NO87 does star 1 stay where it was.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/floating_point.h"
#include "support/exact_arithmetics.h"
#include "support/whole_run.h"

namespace vortanex::testing {
namespace {

constexpr const char* TINY_PULL_KEYS =
    "1\r\n2.5\r\n"                // dt 1 year, 2.5 years: 3 steps
    "0,0\r\n0,0\r\n0\r\n"         // star 1: at the origin, at rest, massless
    "10,0\r\n0,0\r\n2.8E-45\r\n"  // star 2: 10 AU away, 2.8E-45 solar masses
    "QUIT,0\r\n";

struct TinyPullRun {
  int exit_code = -1;
  Arithmetic arithmetic = Arithmetic::hardware;
  std::uint32_t star_1_x = 0, star_1_vx = 0, star_2_m = 0;
  std::uint64_t passes = 0;
  std::string stdout_bytes;
};

TinyPullRun run_tiny_pull(const std::vector<std::string>& environment, Arithmetic without_no87) {
  TestProcess test(/*output_is_console=*/false);
  test.process->machine.environment.entries = environment;
  test.process->numeric.without_no87 = without_no87;
  test.redirect_input(TINY_PULL_KEYS);
  const WholeRun run = run_whole_program(test);
  const StarTable& stars = test.process->program.stars;
  return {run.exit_code,
          test.process->numeric.arithmetic,
          std::bit_cast<std::uint32_t>(stars.x[0]),
          std::bit_cast<std::uint32_t>(stars.vx[0]),
          std::bit_cast<std::uint32_t>(stars.m[1]),
          run.passes,
          test.stdout_bytes};
}

constexpr std::uint32_t SMALLEST_SUBNORMAL = 1;  // 2^-149
constexpr std::uint32_t TWO_TO_THE_MINUS_148 = 2;

TEST(No87Run, TheTinyAccelerationIsStoredAsZeroAndStarOneStaysPut) {
  const TinyPullRun run = run_tiny_pull({"NO87=  no coprocessor"}, HOST_ARITHMETIC);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.arithmetic, Arithmetic::no87);
  EXPECT_EQ(run.stdout_bytes.rfind("no coprocessor\r\n", 0), 0u) << run.stdout_bytes;
  EXPECT_EQ(run.passes, 3u);
  EXPECT_EQ(run.star_2_m, TWO_TO_THE_MINUS_148);  // the reply itself is not tiny
  EXPECT_EQ(run.star_1_vx, 0u);
  EXPECT_EQ(run.star_1_x, 0u);
}

// The same run on the x87 arithmetics: every step adds 2^-149 to the
// velocity, and the position follows.
TEST(No87Run, OnTheX87ArithmeticsStarOneIsPulled) {
  for (const Arithmetic arithmetic : exact_arithmetics()) {
    SCOPED_TRACE(arithmetic_name(arithmetic));
    const TinyPullRun run = run_tiny_pull({}, arithmetic);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.arithmetic, arithmetic);
    EXPECT_EQ(run.passes, 3u);
    EXPECT_EQ(run.star_2_m, TWO_TO_THE_MINUS_148);
    EXPECT_EQ(run.star_1_vx, 3 * SMALLEST_SUBNORMAL);
    EXPECT_EQ(run.star_1_x, 6 * SMALLEST_SUBNORMAL);  // 1 + 2 + 3 steps of the velocity
  }
}

// A reply of -0 is stored as -0 on the x87 and as +0 under NO87: the
// reply's own store takes the run's arithmetic.
TEST(No87Run, ANegativeZeroReplyIsStoredAsPlusZero) {
  for (const bool no87 : {false, true}) {
    TestProcess test(/*output_is_console=*/false);
    if (no87) test.process->machine.environment.entries = {"NO87="};
    test.redirect_input("-0\r\n-1\r\n0,0\r\n0,0\r\n1\r\nQUIT,0\r\n");  // one step
    const WholeRun run = run_whole_program(test);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(test.process->program.run.dt), no87 ? 0u : 0x80000000u)
        << (no87 ? "NO87" : "x87");
  }
}

}  // namespace
}  // namespace vortanex::testing
