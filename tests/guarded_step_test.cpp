// The guarded step against the checked step, from the same starting states,
// after every step: the whole star table, the working variables, the
// statement, the subroutine stack, the line countdown, the special keys and,
// for a fault, its message and statement and the partial state it leaves.
// Both guarded steps, the certified one on every arithmetic and the unit's
// plain one, which writes the step's arithmetic a second time: this is what
// keeps them in step with the checked one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

#include "console/screen_modes.h"
#include "numeric/host_machine.h"
#include "sim/gravity_integrator.h"
#include "sim/guarded_step.h"
#include "sim/program_lines.h"
#include "sim/step_lines.h"
#include "support/process_end.h"
#include "support/star_fixture.h"
#include "support/test_process.h"
#if VORTANEX_HAS_X87
#include "numeric/x87_unit.h"
#endif

namespace vortanex {
namespace {

using testing::bits_of;
using testing::StarState;
using testing::TestProcess;

// Which way the guarded step went.
enum class Path { plain, replayed, checked };

// What both processes of a comparison start from. set_up applies the fields in the order they
// stand here.
struct StartingState {
  std::vector<StarState> stars;
  Real dt = 0.001f;
  std::optional<Real> n;  // the star count when not the table's size
  std::function<void(Process&)> adjust;  // anything else of the starting state
};

// A sun and light planets on near-circular orbits (the benchmarks' system).
std::vector<StarState> bound_system(int n) {
  // The sun has mass 1 and sits still at the origin. For n = 1 it is returned alone, and the loop
  // that divides by n - 1 does not run.
  std::vector<StarState> stars{{0, 0, 0, 0, 1}};
  for (int k = 1; k < n; ++k) {
    const double radius = 1.0 + 0.7 * k;
    const double angle = 2.0 * std::numbers::pi * k / (n - 1);
    // The speed of a circular orbit around mass 1: the pull G / r^2 equals v^2 / r. The planets'
    // own masses of 1e-6 disturb it only slightly, so hundreds of steps stay free of faults.
    const double speed = std::sqrt(GRAVITY_CONSTANT / radius);
    // The velocity is at right angles to the position: at angle 0 the planet is on the x axis and
    // moves straight up.
    stars.push_back({static_cast<Real>(radius * std::cos(angle)), static_cast<Real>(radius * std::sin(angle)),
                     static_cast<Real>(-speed * std::sin(angle)), static_cast<Real>(speed * std::cos(angle)),
                     1e-6f});
  }
  return stars;
}

// place_stars comes first because the count and the adjustment overwrite parts of the state it
// sets.
void set_up(Process& process, const StartingState& setup) {
  testing::place_stars(process, setup.stars, setup.dt);
  if (setup.n) process.program.run.n = *setup.n;
  if (setup.adjust) setup.adjust(process);
}

// A fault returns to the local handler and the run can go on; an exit code means the run itself
// ended. With both empty the step completed.
struct Outcome {
  std::optional<RuntimeError> fault;
  std::optional<int> exit_code;  // the run ended (a break)
};

Outcome step_of(Process& process, const std::function<void(Process&)>& step) {
  Outcome outcome;
  // The handler sits inside the exit catcher, so a run that ends in the middle of a step passes
  // through it and fault stays empty.
  outcome.exit_code = testing::exit_code_of([&] {
    outcome.fault = under_local_handler([&] { step(process); });
  });
  return outcome;
}

// Compares the two processes after a step, whether it completed or faulted. The fault itself is
// left to the caller.
void expect_same_state(const Process& checked, const Process& guarded, const std::string& where) {
  const StarTable& a = checked.program.stars;
  const StarTable& b = guarded.program.stars;
  // Adding a column to the star table means adding it here too, or a difference in it goes unseen.
  const std::array<std::pair<const char*, const StarTable::Column StarTable::*>, 7> columns{
      {{"x", &StarTable::x}, {"y", &StarTable::y}, {"vx", &StarTable::vx}, {"vy", &StarTable::vy},
       {"m", &StarTable::m}, {"ax", &StarTable::ax}, {"ay", &StarTable::ay}}};
  for (const auto& [name, column] : columns) {
    // Runs over the whole table, not just the stars in use, so a write to an unused row shows up
    // as well.
    for (int k = 0; k < MAX_STARS; ++k) {
      EXPECT_EQ(bits_of((a.*column)[k]), bits_of((b.*column)[k])) << where << ": " << name << " of star " << k + 1;
    }
  }
  const IntegratorWork& wa = checked.program.integrator;
  const IntegratorWork& wb = guarded.program.integrator;
  const std::array<std::pair<const char*, Real IntegratorWork::*>, 7> work{
      {{"i", &IntegratorWork::i}, {"j", &IntegratorWork::j}, {"dx", &IntegratorWork::dx},
       {"dy", &IntegratorWork::dy}, {"r", &IntegratorWork::r}, {"accel", &IntegratorWork::accel},
       {"coincident", &IntegratorWork::coincident}}};
  for (const auto& [name, field] : work) {
    // Compared by bits, so the sign of a zero and the contents of a NaN count too. The loop
    // variables and the last pair's dx, dy and r are included, because the program can see what a
    // step leaves in them.
    EXPECT_EQ(bits_of(wa.*field), bits_of(wb.*field)) << where << ": " << name;
  }
  EXPECT_EQ(checked.run.current_statement, guarded.run.current_statement) << where;
  EXPECT_EQ(checked.subroutines.nesting, guarded.subroutines.nesting) << where;
  EXPECT_TRUE(checked.subroutines.return_positions == guarded.subroutines.return_positions) << where;
  // The plain step accounts its lines in one sum where the checked step counts them singly; equal
  // countdowns show that the sum is right.
  EXPECT_EQ(checked.machine.lines_until_service, guarded.machine.lines_until_service) << where;
  EXPECT_EQ(checked.console.printer_echo, guarded.console.printer_echo) << where;
  EXPECT_EQ(checked.special_keys.paused, guarded.special_keys.paused) << where;
}

// One row of the comparison. A fault is expected in the last step, so a case with steps = 1 must
// fault at once; fault_statement is read only when fault is set.
struct Case {
  const char* name;
  StartingState setup;
  int steps;
  Path path;  // of every step but a faulting one's, which is replayed
  std::optional<MessageNumber> fault;
  Statement fault_statement = Statement::before_program;
};

// Close to the largest Real, about 3.4028e38: it can be stored itself, but the difference of it
// and its negative, 6e38, cannot.
constexpr Real HUGE_VALUE = 3e38f;

StartingState two_stars(StarState first, StarState second, Real dt = 0.001f) { return {{first, second}, dt, {}, {}}; }

std::vector<Case> cases() {
  const Real threshold_part = 0x1p127f - 0x1p103f;  // + 2^127: 2^128 - 2^103, the threshold
  return {
      {"15 stars, many steps", {bound_system(15), 0.001f, {}, {}}, 200, Path::plain, {}},
      {"2 stars", {bound_system(2), 0.01f, {}, {}}, 50, Path::plain, {}},
      {"one star", {{{1, -2, 0.5f, 0.25f, 1}}, 0.125f, {}, {}}, 5, Path::plain, {}},
      {"n = 0", {bound_system(15), 0.001f, 0.0f, {}}, 3, Path::plain, {}},
      {"n = 14.5: 14 stars", {bound_system(15), 0.001f, 14.5f, {}}, 20, Path::plain, {}},
      {"n = 15.9: 15 stars", {bound_system(15), 0.001f, 15.9f, {}}, 20, Path::plain, {}},
      {"n = 16: past the table", {bound_system(15), 0.001f, 16.0f, {}}, 1, Path::checked,
       error::SUBSCRIPT_OUT_OF_RANGE, Statement::separation_dx},
      {"n = -3", {bound_system(15), 0.001f, -3.0f, {}}, 2, Path::plain, {}},
      {"two distinct stars in one place",
       {{{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, -1, 1}, {0, 2, 1, 0, 0.5f}}, 0.001f, {}, {}}, 1, Path::plain, {}},
      // The last acceleration is then that of an earlier pair, or of the
      // step before.
      {"the last star in the place of the one before it",
       {{{0, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {1, 0, 0, -1, 2}}, 0.001f, {}, {}}, 3, Path::plain, {}},
      {"every star in one place",
       {{{0.5f, 0.5f, 0, 0, 1}, {0.5f, 0.5f, 0, 0, 2}, {0.5f, 0.5f, 0, 0, 3}}, 0.001f, {},
        [](Process& p) { p.program.integrator.accel = 7; }},
       2, Path::plain, {}},
      {"massless and negative masses",
       {{{0, 0, 0, 0, 1}, {1, 1, 0, 0, 0}, {-2, 0.5f, 0.1f, 0, -0.5f}}, 0.01f, {}, {}}, 30, Path::plain, {}},
      {"nesting one below the limit",
       {bound_system(5), 0.001f, {}, [](Process& p) { p.subroutines.nesting = SUBROUTINE_DEPTH_LIMIT - 1; }}, 3,
       Path::plain, {}},
      {"nesting at the limit",
       {bound_system(5), 0.001f, {}, [](Process& p) { p.subroutines.nesting = SUBROUTINE_DEPTH_LIMIT; }}, 1,
       Path::checked, message::OUT_OF_STACK_SPACE, Statement::separation_call},
      {"nesting past the limit",
       {bound_system(5), 0.001f, {}, [](Process& p) { p.subroutines.nesting = SUBROUTINE_DEPTH_LIMIT + 3; }}, 1,
       Path::checked, message::OUT_OF_STACK_SPACE, Statement::separation_call},
      {"a coincidence flag left up",
       {bound_system(3), 0.001f, {}, [](Process& p) { p.program.integrator.coincident = 1; }}, 1, Path::checked, {}},
      {"an infinite velocity in the table",
       {bound_system(3), 0.001f, {}, [](Process& p) { p.program.stars.vx[1] = INFINITY; }}, 1, Path::checked,
       error::OVERFLOW, Statement::update_vx},
      {"a countdown about to run out",
       {bound_system(15), 0.001f, {}, [](Process& p) { p.machine.lines_until_service = 1; }}, 10, Path::plain, {}},
      {"a long countdown: the step's line count",
       {bound_system(15), 0.001f, {}, [](Process& p) { p.machine.lines_until_service = 1'000'000; }}, 10,
       Path::plain, {}},
      // A fault at each kind of store.
      {"dx overflows", two_stars({HUGE_VALUE, 0, 0, 0, 1}, {-HUGE_VALUE, 0, 0, 0, 1}), 1, Path::replayed,
       error::OVERFLOW, Statement::separation_dx},
      {"dy overflows", two_stars({0, -HUGE_VALUE, 0, 0, 1}, {0, HUGE_VALUE, 0, 0, 1}), 1, Path::replayed,
       error::OVERFLOW, Statement::separation_dy},
      {"r overflows", two_stars({0, 0, 0, 0, 1}, {2.5e38f, 2.5e38f, 0, 0, 1}), 1, Path::replayed, error::OVERFLOW,
       Statement::separation_r},
      {"accel overflows", two_stars({0, 0, 0, 0, 1}, {1e-20f, 0, 0, 0, 1}), 1, Path::replayed, error::OVERFLOW,
       Statement::acceleration_accel},
      {"ax overflows in its second sum",
       {{{0, 0, 0, 0, 1}, {1, 0, 0, 0, 5e36f}, {1, 0, 0, 0, 5e36f}}, 0.001f, {}, {}}, 1, Path::replayed,
       error::OVERFLOW, Statement::acceleration_ax},
      {"ay overflows in its second sum",
       {{{0, 0, 0, 0, 1}, {0, 1, 0, 0, 5e36f}, {0, 1, 0, 0, 5e36f}}, 0.001f, {}, {}}, 1, Path::replayed,
       error::OVERFLOW, Statement::acceleration_ay},
      {"vx overflows", two_stars({0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, 1e38f), 1, Path::replayed, error::OVERFLOW,
       Statement::update_vx},
      {"vy overflows", two_stars({0, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, 1e38f), 1, Path::replayed, error::OVERFLOW,
       Statement::update_vy},
      {"x overflows", two_stars({0, 0, 1e30f, 0, 0}, {5, 5, 0, 0, 0}, 1e10f), 1, Path::replayed, error::OVERFLOW,
       Statement::update_x},
      {"y overflows", two_stars({0, 0, 0, 0, 0}, {5, 5, 0, 1e30f, 0}, 1e10f), 1, Path::replayed, error::OVERFLOW,
       Statement::update_y},
      // The threshold itself overflows, the largest Real below it does not.
      {"x stored at the threshold", {{{threshold_part, 0, 0x1p127f, 0, 0}}, 1.0f, {}, {}}, 1, Path::replayed,
       error::OVERFLOW, Statement::update_x},
      {"x stored at the largest Real", {{{0x1p127f - 0x1p104f, 0, 0x1p127f, 0, 0}}, 1.0f, {}, {}}, 1, Path::plain,
       {}},
      {"dx at the threshold (an exact difference)",
       two_stars({-threshold_part, 0, 0, 0, 0}, {0x1p127f, 0, 0, 0, 0}), 1, Path::replayed, error::OVERFLOW,
       Statement::separation_dx},
      {"dx at the largest Real", two_stars({-(0x1p127f - 0x1p104f), 0, 0, 0, 0}, {0x1p127f, 0, 0, 0, 0}), 1,
       Path::plain, {}},
  };
}

// A guarded step on an arithmetic, beside the checked step on the same one.
struct Variant {
  const char* name;
  Arithmetic arithmetic;
  void (*guarded)(Runtime&, ProgramState&);
};

std::vector<Variant> variants() {
  std::vector<Variant> all{
      {"certified, x87-exact software", Arithmetic::software, certified_advance_step},
      {"certified, NO87", Arithmetic::no87, certified_advance_step},
      {"the run's step", HOST_ARITHMETIC, guarded_advance_step},
  };
#if VORTANEX_HAS_X87
  all.push_back({"certified, the unit", Arithmetic::hardware, certified_advance_step});
  all.push_back({"plain on the unit", Arithmetic::hardware, unit_plain_advance_step});
#endif
  return all;
}

TEST(GuardedStep, LeavesWhatTheCheckedStepLeavesAfterEveryStep) {
  for (const Variant& v : variants()) {
    for (const Case& c : cases()) {
      TestProcess checked_test;
      TestProcess guarded_test;
      Process& checked = *checked_test;
      Process& guarded = *guarded_test;
      set_up(checked, c.setup);
      set_up(guarded, c.setup);
      checked.numeric.arithmetic = v.arithmetic;
      guarded.numeric.arithmetic = v.arithmetic;
      for (int step = 1; step <= c.steps; ++step) {
        const std::string where = std::string(v.name) + ", " + c.name + ", step " + std::to_string(step);
        const GuardedRunCounts before = guarded.guarded_steps;
        const Outcome a = step_of(checked, [](Process& p) { advance_step(p, p.program); });
        const Outcome b = step_of(guarded, [&](Process& p) { v.guarded(p, p.program); });
        expect_same_state(checked, guarded, where);
        ASSERT_EQ(a.fault.has_value(), b.fault.has_value()) << where;
        if (a.fault) {
          EXPECT_EQ(a.fault->number, b.fault->number) << where;
          EXPECT_EQ(a.fault->position, b.fault->position) << where;
        }
        const bool faulted = step == c.steps && c.fault.has_value();
        const Path path = faulted && c.path == Path::plain ? Path::replayed : c.path;
        EXPECT_EQ(guarded.guarded_steps.plain - before.plain, path == Path::plain ? 1u : 0u) << where;
        EXPECT_EQ(guarded.guarded_steps.replayed - before.replayed, path == Path::replayed ? 1u : 0u) << where;
        if (faulted) {
          ASSERT_TRUE(b.fault.has_value()) << where << ": the fault";
          EXPECT_EQ(b.fault->number, *c.fault) << where;
          EXPECT_EQ(guarded.run.current_statement, position_of(c.fault_statement)) << where;
          break;
        }
        ASSERT_FALSE(b.fault.has_value()) << where << ": message " << b.fault->number;
      }
    }
  }
}

// The line starts of one step of `passes` stars with `skipped_pairs` pairs
// skipped as coincident, worked out from the program: the two loop heads;
// per star the pair loop's head, the velocity updates and the velocity
// loop's advance (4), and the position phase's five lines (5); per pair the
// call, the separation's five lines, the test, the clearing and the advance
// (9); per pair not skipped the acceleration's four lines.
constexpr std::uint32_t step_lines(int passes, std::uint32_t skipped_pairs) {
  const auto n = static_cast<std::uint32_t>(passes);
  return 2 + 9 * n + 9 * n * n + 4 * (n * n - skipped_pairs);
}

// The line starts the checked step makes, counted, and those each guarded
// step's loops count, against the count worked out from the program.
TEST(GuardedStep, AccountsTheCheckedStepsLineStarts) {
  struct LineCase {
    const char* name;
    StartingState setup;
    std::uint32_t skipped_pairs;
  };
  const LineCase line_cases[] = {
      {"no star", {bound_system(15), 0.001f, 0.0f, {}}, 0},
      {"one star", {bound_system(1), 0.001f, {}, {}}, 1},
      {"15 stars", {bound_system(15), 0.001f, {}, {}}, 15},
      {"two stars in one place", {{{0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}}, 0.001f, {}, {}}, 5},
  };
  struct StepCase {
    const char* name;
    void (*step)(Runtime&, ProgramState&);
    bool guarded;  // it runs without the checks (the unit's plain step only on the unit)
  };
  const StepCase steps[] = {
      {"checked", advance_step, false},
      {"certified", certified_advance_step, true},
      {"the unit's plain", unit_plain_advance_step, VORTANEX_HAS_X87 != 0},
  };
  for (const LineCase& c : line_cases) {
    for (const auto& [step_name, step, guarded] : steps) {
      TestProcess test;
      set_up(*test, c.setup);
      constexpr std::uint32_t LONG_COUNTDOWN = 1'000'000;
      test->machine.lines_until_service = LONG_COUNTDOWN;
      step(*test, test->program);
      const int passes = counting_passes(test->program.run.n);
      EXPECT_EQ(LONG_COUNTDOWN - test->machine.lines_until_service, step_lines(passes, c.skipped_pairs))
          << c.name << ", the " << step_name << " step";
      EXPECT_EQ(test->guarded_steps.plain, guarded ? 1u : 0u) << c.name << ", the " << step_name << " step";
    }
  }
  EXPECT_EQ(step_lines(15, 15), 3002u) << "2 + 9n + 9n^2 + 4(n^2 - s) for n = s = 15";
}

#if VORTANEX_HAS_X87
TEST(GuardedStep, FlagsLeftUpBeforeTheStepDoNotMakeItRunTwice) {
  TestProcess checked;
  TestProcess guarded;
  const StartingState setup{bound_system(15), 0.001f, {}, {}};
  set_up(*checked, setup);
  set_up(*guarded, setup);
  for (int step = 0; step < 3; ++step) {
    // An overflow and an invalid operation of both units, left up.
    volatile long double big = 1e4000L;
    volatile long double raised = big * big;
    volatile float huge = 3e38f;
    volatile float sse_raised = huge * huge;
    (void)raised;
    (void)sse_raised;
    ASSERT_NE(x87::raised_fault_flags(), 0u);
    advance_step(*checked, checked->program);
    guarded_advance_step(*guarded, guarded->program);
    expect_same_state(*checked, *guarded, "step " + std::to_string(step));
  }
  EXPECT_EQ(guarded->guarded_steps.plain, 3u);
  EXPECT_EQ(guarded->guarded_steps.replayed, 0u);
}
#endif

// A key the presenter delivers while a step runs: the checked step acts on
// it at the next line start, the plain step at its end.
TEST(GuardedStep, AKeyRequestDuringTheStepIsActedOnAtItsEnd) {
  TestProcess checked;
  TestProcess guarded;
  for (TestProcess* test : {&checked, &guarded}) {
    set_up(**test, {bound_system(15), 0.001f, {}, {}});
    (*test)->special_keys.arm();
    begin_line(**test, Statement::update_x);  // hooks the special keys' filter in
    (*test)->machine.lines_until_service = 1;
    (*test)->console.printer_echo = false;
    test->presenter->services = 0;
    test->presenter->at_service(1, KeyEvent::named(Key::print_screen, false, true));  // Ctrl+PrtSc
  }
  advance_step(*checked, checked->program);
  guarded_advance_step(*guarded, guarded->program);
  expect_same_state(*checked, *guarded, "the echo toggled");
  EXPECT_TRUE(guarded->console.printer_echo);
  EXPECT_EQ(guarded->guarded_steps.plain, 1u);
  EXPECT_EQ(guarded.presenter->services, 1u) << "one service at the step's end";

  // The break, delivered at the first service: the checked step ends the run
  // in its first line, the plain step once it is complete.
  TestProcess breaking;
  console_startup(*breaking);
  set_up(*breaking, {bound_system(15), 0.001f, {}, {}});
  breaking->special_keys.arm();
  begin_line(*breaking, Statement::update_x);
  breaking->machine.lines_until_service = 1;
  breaking.presenter->services = 0;
  breaking.presenter->at_service(1, KeyEvent::named(Key::scroll_lock, false, true));  // Ctrl+Break
  breaking.presenter->type("y");  // answers the end-of-run prompt
  const Outcome end = step_of(*breaking, [](Process& p) { guarded_advance_step(p, p.program); });
  EXPECT_EQ(end.exit_code, 0);
  EXPECT_EQ(breaking->run.current_message, message::BREAK);
  EXPECT_EQ(breaking->guarded_steps.plain, 1u) << "the step was complete";
}

// The certified step counts the statements it evaluated and the exact ones:
// the bound system has none that is not certified.
TEST(GuardedStep, TheCertifiedStepCountsItsStatements) {
  for (const Arithmetic arithmetic : {Arithmetic::software, Arithmetic::no87}) {
    TestProcess test;
    set_up(*test, {bound_system(5), 0.001f, {}, {}});
    test->numeric.arithmetic = arithmetic;
    certified_advance_step(*test, test->program);
    EXPECT_EQ(test->guarded_steps.plain, 1u);
    EXPECT_EQ(test->guarded_steps.replayed, 0u);
    // Per pair of distinct stars dx, dy, r, accel, ax, ay; per star vx, vy, x, y.
    EXPECT_EQ(test->guarded_steps.statements, 6u * 20u + 4u * 5u);
  }
}

}  // namespace
}  // namespace vortanex
