// The guarded frame against plot_frame, from the same states, frame after
// frame: the pixels, the plotter's and the graphics' state, the statement,
// the subroutine stack, the line countdown and, for a fault, its message
// and statement, with exactly the pixels plot_frame leaves.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "console/graphics.h"
#include "console/screen_modes.h"
#include "numeric/host_machine.h"
#include "runtime/line_check.h"
#include "sim/gravity_integrator.h"
#include "sim/guarded_frame.h"
#include "sim/orbit_plotter.h"
#include "sim/program_lines.h"
#include "sim/step_lines.h"
#include "support/star_fixture.h"
#include "support/test_process.h"
#if VORTANEX_HAS_X87
#include "numeric/x87_unit.h"
#endif

namespace vortanex {
namespace {

using testing::bits_of;
using testing::TestProcess;

// One star's starting place; velocity and mass are worked out from it and from its index in
// set_up.
struct Position {
  Real x, y;
};

// One row of the comparison table. set_up reads only stars, n and adjust; the other fields tell
// the frame-by-frame test how long to run, whether to push a call first, and what outcome and
// counts to expect.
struct FrameCase {
  const char* name;
  std::vector<Position> stars;
  int frames;  // with a step between two frames
  bool guarded;  // the guard passes: plain frames, and a fault found is replayed
  // Expected in the last of the frames only; every earlier one must end without a fault. The
  // statement below is read only when this is set, so fault-free rows carry before_program as a
  // filler.
  std::optional<MessageNumber> fault{};
  Statement fault_statement = Statement::before_program;
  // When empty, n is the number of stars given. A value set here leaves the table filled, so n can
  // be 0, fractional or past the stars actually placed.
  std::optional<Real> n{};
  // Runs last in set_up, on each process alike, so it can override the screen, the window, the
  // countdown or any star.
  std::function<void(Process&)> adjust{};
  bool called = true;  // as a subroutine, as the program calls it
  bool declined = false;  // the plain pass finds something it leaves to plot_frame, which does not fault
};

// Star 1 sits at (0.25, -0.5); the others go once round the origin on a widening spiral. For n =
// 15 the radius grows from 1.1 to 8.9, and the last star, at about (8.9, 0), lies past the right
// edge 8.25 of a field 16 wide around star 1: within the plotting bound, yet off the screen. With
// n = 1 the loop never runs, so n - 1 is never a zero divisor.
std::vector<Position> orbiting(int n) {
  std::vector<Position> stars{{0.25f, -0.5f}};
  for (int k = 1; k < n; ++k) {
    const double radius = 0.5 + 0.6 * k;
    const double angle = 2.0 * std::numbers::pi * k / (n - 1);
    stars.push_back({static_cast<Real>(radius * std::cos(angle)), static_cast<Real>(radius * std::sin(angle))});
  }
  return stars;
}

// Brings a process to the state before its first frame. It is called with the same case for both
// processes of a comparison, so any later difference comes from the frames themselves.
void set_up(Process& process, const FrameCase& c) {
  console_startup(process);
  set_screen_mode(process, 12);
  StarTable& t = process.program.stars;
  for (std::size_t k = 0; k < c.stars.size(); ++k) {
    t.x[k] = c.stars[k].x;
    t.y[k] = c.stars[k].y;
    const double radius = std::hypot(double{t.x[k]}, double{t.y[k]});
    // A velocity of size 6 at right angles to the position: a star at (3, 4) gets (-4.8, 3.6). A
    // star at the origin would divide by zero, so it stays at rest; a NaN radius fails the
    // comparison too and also gives rest.
    t.vx[k] = radius > 0 ? static_cast<Real>(-t.y[k] * 6 / radius) : 0;
    t.vy[k] = radius > 0 ? static_cast<Real>(t.x[k] * 6 / radius) : 0;
    t.m[k] = k == 0 ? 1.0f : 1e-6f;
  }
  process.program.run.n = c.n ? *c.n : static_cast<Real>(c.stars.size());
  process.program.run.dt = 0.002f;
  if (c.adjust) c.adjust(process);
}

// Compares what a frame may change in the two processes. It reports with EXPECT, so one differing
// frame lists all its differences rather than the first alone.
void expect_same_frame(const Process& checked, const Process& guarded, const std::string& where) {
  EXPECT_EQ(std::memcmp(checked.machine.screen.pixels.data(), guarded.machine.screen.pixels.data(),
                        checked.machine.screen.pixels.size()),
            0)
      << where << ": the pixels";
  EXPECT_EQ(checked.machine.screen.generation, guarded.machine.screen.generation) << where;
  const PlotterWork& a = checked.program.plotter;
  const PlotterWork& b = guarded.program.plotter;
  const std::array<std::pair<const char*, Real PlotterWork::*>, 10> work{
      {{"i", &PlotterWork::i}, {"plot x", &PlotterWork::plot_x}, {"plot y", &PlotterWork::plot_y},
       {"reference x", &PlotterWork::reference_x}, {"reference y", &PlotterWork::reference_y},
       {"field left", &PlotterWork::field_left}, {"field right", &PlotterWork::field_right},
       {"field bottom", &PlotterWork::field_bottom}, {"field top", &PlotterWork::field_top},
       {"dot colour", &PlotterWork::dot_colour}}};
  // Compared as bits, not values: a NaN then matches the same NaN, which the planted positions
  // need, and -0 does not pass for +0.
  for (const auto& [name, field] : work) EXPECT_EQ(bits_of(a.*field), bits_of(b.*field)) << where << ": " << name;
  const GraphicsState& g = checked.graphics;
  const GraphicsState& h = guarded.graphics;
  EXPECT_EQ(std::tie(g.left, g.top, g.right, g.bottom, g.origin_x, g.origin_y, g.span_x, g.span_y),
            std::tie(h.left, h.top, h.right, h.bottom, h.origin_x, h.origin_y, h.span_x, h.span_y))
      << where << ": the viewport";
  EXPECT_EQ(g.window_active, h.window_active) << where;
  const std::array<std::pair<const char*, double GraphicsState::*>, 6> window{
      {{"x1", &GraphicsState::x1}, {"y1", &GraphicsState::y1}, {"x2", &GraphicsState::x2},
       {"y2", &GraphicsState::y2}, {"sx", &GraphicsState::sx}, {"sy", &GraphicsState::sy}}};
  for (const auto& [name, field] : window) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(g.*field), std::bit_cast<std::uint64_t>(h.*field)) << where << ": " << name;
  }
  EXPECT_EQ(g.drawing_color, h.drawing_color) << where;
  EXPECT_EQ(checked.run.display_used, guarded.run.display_used) << where;
  EXPECT_EQ(checked.run.current_statement, guarded.run.current_statement) << where;
  EXPECT_EQ(checked.subroutines.nesting, guarded.subroutines.nesting) << where;
  EXPECT_TRUE(checked.subroutines.return_positions == guarded.subroutines.return_positions) << where;
  // The guarded frame has to take off as many line starts as plot_frame does, even where it does
  // not execute them one at a time; otherwise the next service would come at another line.
  EXPECT_EQ(checked.machine.lines_until_service, guarded.machine.lines_until_service) << where;
  EXPECT_EQ(checked.console.printer_echo, guarded.console.printer_echo) << where;
}

// Runs one frame and returns its fault, or nothing when it ends normally. The call is made first
// so that the frame's closing return has a position to take; with called false that return itself
// is the fault.
std::optional<RuntimeError> frame_of(Process& process, void (*frame)(Runtime&, ProgramState&), bool called = true) {
  return under_local_handler([&] {
    if (called) call_subroutine(process, position_of(Statement::advance_time));
    frame(process, process.program);
  });
}

// Gives plot_frame the exact function type that frame_of takes, so that both kinds of frame can be
// passed and listed alike.
void checked_frame(Runtime& runtime, ProgramState& program) { plot_frame(runtime, program); }

// Every arithmetic of the host.
std::vector<Arithmetic> arithmetics() {
  std::vector<Arithmetic> all{Arithmetic::software, Arithmetic::no87};
  // An ordinary if rather than #if: the macro must therefore always be defined with a value, 0
  // where there is no unit.
  if (VORTANEX_HAS_X87) all.push_back(Arithmetic::hardware);
  return all;
}

// Stars whose pixel offsets lie on or next to half-integers, where the
// rounding of the mapping decides (with star 1 at the origin the window's
// left edge is -8 and its scale across 639 / 16 exactly).
std::vector<Position> on_half_pixels() {
  // Star 1 fixes the field; the 14 stars after it fill the table's 15 places.
  std::vector<Position> stars{{0, 0}};
  for (int k = 1; k < 15; ++k) {
    // The mapping solved backwards for an offset of 100k + 1/2. For k = 1, 100.5 / 39.9375 - 8 is
    // about -5.4836, which maps back to column 100.5. From k = 7 on the offset passes 639, so
    // those stars are still mapped but lie right of the field.
    const double x = (100 * k + 0.5) / 39.9375 - 8;
    // The same downwards from the top edge 6, with 479 / 12 pixels to the unit: k = 1 gives about
    // 5.2359, which is row 30.5.
    const double y = 6 - (30 * k + 0.5) / (479.0 / 12);
    const Real nearest_x = static_cast<Real>(x);
    // Rounding to Real already moves x slightly off the half; every third star is moved one Real
    // further, towards 9. That is upwards for k = 3 and 6, and downwards for k = 9 and 12, whose x
    // is beyond 9, so both sides of a half are tried.
    stars.push_back({k % 3 == 0 ? std::nextafter(nearest_x, 9.0f) : nearest_x, static_cast<Real>(y)});
  }
  return stars;
}

// Rows are positional, so one that sets n or adjust must also fill the fault and its statement.
// Where guarded is false, the frame is expected to count neither as plain nor as replayed.
std::vector<FrameCase> frame_cases() {
  return {
      {"dots on half pixels", on_half_pixels(), 1, true, {}},
      {"15 stars, frame after frame", orbiting(15), 40, true, {}},
      {"one star at the origin", {{0, 0}}, 3, true, {}},
      {"no star", orbiting(5), 2, true, {}, Statement::before_program, 0.0f},
      {"n = 14.5: 14 stars", orbiting(15), 5, true, {}, Statement::before_program, 14.5f},
      {"n = 16: past the table", orbiting(15), 1, false, error::SUBSCRIPT_OUT_OF_RANGE, Statement::take_plot_x, 16.0f},
      {"the plotting bound, inclusive", {{0, 0}, {1000, 0}, {1000.0001f, 0}, {0, -1000}, {0, -1000.0001f}}, 2, true, {}},
      {"star 1 beyond the bound, the field still on it", {{1500, 0}, {1495, 2}, {1502, -3}}, 2, true, {}},
      {"no star within the bound", {{1500, 0}, {-2000, 0}}, 2, true, {}},
      // The ending run of a clean frame takes pass 1, the last dot's pass
      // and the last pass: here the last dot's is pass 1, or a pass
      // between with star 1 outside the bound.
      {"only star 1 within the bound", {{0, 0}, {1500, 0}, {0, -2000}}, 2, true, {}},
      {"the last dot between, star 1 beyond the bound", {{1500, 0}, {995, 0}, {1496, 3}, {-1200, 0}}, 2, true, {}},
      {"the edges of the viewport", {{0, 0}, {8, 0}, {8.0125f, 0}, {8.0126f, 0}, {-8, 6}, {0, -6.01f}}, 1, true, {}},
      {"far stars wrap to 16 bits", {{0, 0}, {900, 0}, {-900, 800}, {820.25f, -999}}, 2, true, {}},
      {"a pixel beyond 32 bits",
       {{-53771000, 0}, {-1000, 0}, {1000, 0}}, 1, true, error::OVERFLOW, Statement::plot_dot},
      {"a field too narrow for a window", {{1e30f, 0}, {0, 0}}, 1, true, error::ILLEGAL_FUNCTION_CALL,
       Statement::plot_window},
      {"no call pending for the return", orbiting(3), 1, false, error::RETURN_WITHOUT_GOSUB, Statement::plot_return,
       {}, {}, false},
      {"the text screen", orbiting(3), 1, false, error::ILLEGAL_FUNCTION_CALL, Statement::plot_viewport, {},
       [](Process& p) { set_screen_mode(p, 0); }},
      {"a countdown about to run out", orbiting(15), 3, true, {}, Statement::before_program, {},
       [](Process& p) { p.machine.lines_until_service = 1; }},
      // The window's scales are taken from the current window where it has
      // the same spans and widths (star 1 at (0.25, -0.5): a field 16 by 12).
      {"a window of the same widths over a smaller viewport", orbiting(15), 3, true, {}, Statement::before_program,
       {},
       [](Process& p) {
         // The window below has the field's widths, 16 and 12, but over 319 pixels its scale is
         // 319 / 16 = 19.9375 instead of 39.9375. Scales reused on equal widths alone would put
         // the dots in the wrong places.
         set_viewport(p, 0, 0, 319, 239);
         set_world_window(p, -8, -6, 8, 6);
       }},
      {"a window of the same widths elsewhere", orbiting(15), 3, true, {}, Statement::before_program, {},
       [](Process& p) { set_world_window(p, 100, 200, 116, 212); }},
      {"a window of other widths", orbiting(15), 3, true, {}, Statement::before_program, {},
       [](Process& p) { set_world_window(p, -8, -6, 8.5f, 6); }},
      // Positions the program never stores, planted: the plain pass leaves
      // a frame with one to plot_frame, which plots a NaN's dot as its
      // comparisons leave it; stars past n, and the table's Reals in the
      // lane past star 15, play no part.
      {"a star that is not a number", {{0, 0}, {1, 1}, {std::numeric_limits<Real>::quiet_NaN(), 0}}, 1, true,
       error::OVERFLOW, Statement::plot_dot},
      {"an infinite star beyond the bound", {{0, 0}, {1, 1}, {-std::numeric_limits<Real>::infinity(), 0}}, 1, true,
       {}, Statement::before_program, {}, {}, true, true},
      {"star 1 not a number", {{std::numeric_limits<Real>::quiet_NaN(), 0}, {1, 1}}, 1, true, error::OVERFLOW,
       Statement::set_field_left},
      {"a star past n that is not a number", orbiting(15), 2, true, {}, Statement::before_program, 5.0f,
       [](Process& p) { p.program.stars.x[9] = std::numeric_limits<Real>::quiet_NaN(); }},
      {"the Reals after the last star's", orbiting(15), 1, true, {}, Statement::before_program, {},
       [](Process& p) { p.program.stars.vx[0] = std::numeric_limits<Real>::quiet_NaN(); }},
  };
}

// Two processes start alike and go forward in step, one drawing with plot_frame and the other with
// the guarded frame.
TEST(GuardedFrame, LeavesWhatPlotFrameLeavesFrameAfterFrame) {
  for (const Arithmetic arithmetic : arithmetics()) {
  for (const FrameCase& c : frame_cases()) {
    TestProcess checked_test;
    TestProcess guarded_test;
    Process& checked = *checked_test;
    Process& guarded = *guarded_test;
    checked.numeric.arithmetic = arithmetic;
    guarded.numeric.arithmetic = arithmetic;
    set_up(checked, c);
    set_up(guarded, c);
    for (int frame = 1; frame <= c.frames; ++frame) {
      const std::string where = std::string(c.name) + ", frame " + std::to_string(frame) + ", arithmetic " +
                                std::to_string(static_cast<int>(arithmetic));
      // The counts run on over all frames of a process, so each frame is judged by its difference
      // from here.
      const GuardedRunCounts before = guarded.guarded_frames;
      const auto a = frame_of(checked, checked_frame, c.called);
      const auto b = frame_of(guarded, guarded_plot_frame, c.called);
      // Done before the fault is looked at, so a faulting frame's partial pixels and state are
      // compared as well.
      expect_same_frame(checked, guarded, where);
      // Must stop the test on a mismatch, since the lines below read both faults.
      ASSERT_EQ(a.has_value(), b.has_value()) << where;
      if (a) {
        EXPECT_EQ(a->number, b->number) << where;
        EXPECT_EQ(a->position, b->position) << where;
      }
      const bool faulted = frame == c.frames && c.fault.has_value();
      // A guarded frame counts once, either as plain or, if it faults or is declined, as replayed.
      // An unguarded one adds 0 to both.
      EXPECT_EQ(guarded.guarded_frames.plain - before.plain, c.guarded && !faulted && !c.declined ? 1u : 0u)
          << where;
      EXPECT_EQ(guarded.guarded_frames.replayed - before.replayed, c.guarded && (faulted || c.declined) ? 1u : 0u)
          << where;
      if (faulted) {
        ASSERT_TRUE(b.has_value()) << where;
        EXPECT_EQ(b->number, *c.fault) << where;
        EXPECT_EQ(guarded.run.current_statement, position_of(c.fault_statement)) << where;
        break;
      }
      ASSERT_FALSE(b.has_value()) << where << ": message " << b->number;
      if (frame == c.frames) break;  // (a planted position may make the step fault)
      // Both processes take the same step function, so the stars stay equal and a difference can
      // only come from the frames.
      advance_step(checked, checked.program);
      advance_step(guarded, guarded.program);
    }
  }
  }
}

// The line starts plot_frame makes, counted, and those a clean guarded
// frame accounts, against the count worked out from the program.
TEST(GuardedFrame, AccountsTheCheckedFramesLineStarts) {
  struct LineCase {
    const char* name;
    std::vector<Position> stars;
    std::optional<Real> n;
    // Counted by hand, the bound itself included: of 0, 1000, 1000.0001, -1000 and -1000.0001,
    // three are drawn.
    int drawn;  // stars within the plotting bound
  };
  const LineCase cases[] = {
      {"no star", orbiting(5), 0.0f, 0},
      {"one star", {{0, 0}}, {}, 1},
      {"15 stars", orbiting(15), {}, 15},
      {"n = 14.5", orbiting(15), 14.5f, 14},
      {"only star 1 within the bound", {{0, 0}, {1500, 0}, {0, -2000}}, {}, 1},
      {"the last dot between", {{1500, 0}, {995, 0}, {1496, 3}, {-1200, 0}}, {}, 1},
      {"the bound, inclusive", {{0, 0}, {1000, 0}, {1000.0001f, 0}, {0, -1000}, {0, -1000.0001f}}, {}, 3},
      {"no star within the bound", {{1500, 0}, {-2000, 0}}, {}, 0},
  };
  for (const Arithmetic arithmetic : arithmetics()) {
    for (const LineCase& c : cases) {
      using Frame = void (*)(Runtime&, ProgramState&);
      const std::pair<const char*, Frame> frames[] = {{"plot_frame", checked_frame},
                                                      {"the guarded frame", guarded_plot_frame}};
      for (const auto& [frame_name, frame] : frames) {
        const std::string where = std::string(c.name) + ", " + frame_name + ", arithmetic " +
                                  std::to_string(static_cast<int>(arithmetic));
        TestProcess test;
        test->numeric.arithmetic = arithmetic;
        set_up(*test, {c.name, c.stars, 1, true, {}, Statement::before_program, c.n});
        // Far more than a frame's line starts, so the countdown cannot run out and be reloaded,
        // and the difference below is the plain count.
        constexpr std::uint32_t LONG_COUNTDOWN = 1'000'000;
        test->machine.lines_until_service = LONG_COUNTDOWN;
        ASSERT_EQ(frame_of(*test, frame), std::nullopt) << where;
        // The cast drops the fraction as the star loop does: n = 14.5 makes 14 passes.
        const int passes = c.n ? static_cast<int>(*c.n) : static_cast<int>(c.stars.size());
        EXPECT_EQ(LONG_COUNTDOWN - test->machine.lines_until_service, frame_lines(passes, c.drawn)) << where;
        EXPECT_EQ(test->guarded_frames.plain, frame == guarded_plot_frame ? 1u : 0u) << where;
      }
    }
  }
  // Ties the formula to a number worked out by hand, 2 + 75 + 6 + 60, apart from the frames
  // measured above.
  EXPECT_EQ(frame_lines(15, 15), 143u) << "2 + 5n + 6 + 4d for n = d = 15";
}

// Faults found by the plain pass itself run plot_frame again: the fault's
// frame is counted as replayed, and its dots before the fault are drawn.
TEST(GuardedFrame, AFaultFoundInThePlainPassIsReplayed) {
  // The left edge is 8 below star 1, at -53771008. The second star's offset, 53770008 * 39.9375 =
  // 2147439694.5, still fits in 32 bits; the third's, 53772008 * 39.9375 = 2147519569.5, exceeds
  // 2^31 - 1. Star 1 is outside the plotting bound and draws no dot.
  const FrameCase c{"a pixel beyond 32 bits", {{-53771000, 0}, {-1000, 0}, {1000, 0}}, 1, false, {}};
  TestProcess guarded;
  set_up(*guarded, c);
  const auto fault = frame_of(*guarded, guarded_plot_frame);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(guarded->guarded_frames.replayed, 1u);
  // The loop variable stays at the star whose dot faulted, which shows that the replay got past
  // the second one.
  EXPECT_EQ(guarded->program.plotter.i, 3.0f) << "the third star's dot faulted";
}

#if VORTANEX_HAS_X87
// The unit's exception flags stay up until cleared, so a fault flag from earlier work must not be
// taken for one of this frame's.
TEST(GuardedFrame, FlagsLeftUpBeforeTheFrameDoNotMakeItRunTwice) {
  const FrameCase c{"15 stars", orbiting(15), 1, true, {}};
  TestProcess checked;
  TestProcess guarded;
  set_up(*checked, c);
  set_up(*guarded, c);
  // Volatile keeps the product from being worked out at compile time: 1e8000 is beyond the
  // extended range, and only a multiplication at run time raises the overflow flag. It comes after
  // both set_up calls, so that nothing in them can lower the flag again.
  volatile long double big = 1e4000L;
  volatile long double raised = big * big;
  (void)raised;
  // Without a raised flag here the rest would pass and prove nothing.
  ASSERT_NE(x87::raised_fault_flags(), 0u);
  ASSERT_EQ(frame_of(*checked, checked_frame), std::nullopt);
  ASSERT_EQ(frame_of(*guarded, guarded_plot_frame), std::nullopt);
  expect_same_frame(*checked, *guarded, "flags up");
  EXPECT_EQ(guarded->guarded_frames.plain, 1u);
  EXPECT_EQ(guarded->guarded_frames.replayed, 0u);
}

#endif

}  // namespace
}  // namespace vortanex
