// advance_step against a bare loop doing the same extended-precision
// arithmetic with the same single-precision stores, but without bounds
// tests, fault tests, subroutine bookkeeping or line starts.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/headless_presenter.h"
#include "app/process.h"
#include "numeric/host_machine.h"
#include "sim/gravity_integrator.h"
#include "sim/certified_step_entry.h"
#include "sim/guarded_step.h"
#if VORTANEX_HAS_X87
#include "sim/plain_step.h"
#endif

namespace vortanex {
namespace {

// A bound system: a sun and light planets on near-circular orbits, spread
// around it, so that nothing comes close however long the benchmark runs.
struct Body {
  float x, y, vx, vy, m;
};

std::array<Body, MAX_STARS> bound_system(int n) {
  std::array<Body, MAX_STARS> bodies{};
  bodies[0] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 1; k < n; ++k) {
    const double radius = 1.0 + 0.7 * k;
    const double angle = 2.0 * std::numbers::pi * k / (n - 1);
    const double speed = std::sqrt(GRAVITY_CONSTANT / radius);
    bodies[k] = {static_cast<float>(radius * std::cos(angle)),
                 static_cast<float>(radius * std::sin(angle)),
                 static_cast<float>(-speed * std::sin(angle)),
                 static_cast<float>(speed * std::cos(angle)), 1e-6f};
  }
  return bodies;
}

constexpr float TIME_STEP = 0.001f;
// Start again from the initial state now and then, the same way in both
// loops, so that the work per step stays that of the bound system.
constexpr int STEPS_BEFORE_RESTART = 10000;

void load(StarTable& s, const std::array<Body, MAX_STARS>& bodies) {
  for (int k = 0; k < MAX_STARS; ++k) {
    s.x[k] = bodies[k].x;
    s.y[k] = bodies[k].y;
    s.vx[k] = bodies[k].vx;
    s.vy[k] = bodies[k].vy;
    s.m[k] = bodies[k].m;
    s.ax[k] = s.ay[k] = 0.0f;
  }
}

// The step on the run's arithmetic: the x87 unit where there is one (the
// default), or the software arithmetic the benchmark's name gives.
template <typename Step>
void step_on(benchmark::State& state, Arithmetic arithmetic, Step step,
             VectorLanes lanes = widest_vector_lanes()) {
  const int n = static_cast<int>(state.range(0));
  const auto bodies = bound_system(n);
  auto process = std::make_unique<Process>();
  // The run's own presenter work happens every few hundred lines, as in a
  // real run with no display.
  process->machine.presenter = make_headless_presenter(-1);
  process->numeric.arithmetic = arithmetic;
  process->numeric.lanes = lanes;  // as start-up chooses them
  load(process->program.stars, bodies);
  process->program.run.n = static_cast<Real>(n);
  process->program.run.dt = TIME_STEP;
  int steps = 0;
  for (auto _ : state) {
    step(*process, process->program);
    if (++steps == STEPS_BEFORE_RESTART) {
      load(process->program.stars, bodies);
      steps = 0;
    }
    benchmark::DoNotOptimize(process->program.stars.x[0]);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  if (process->guarded_steps.replayed != 0) state.SkipWithError("a guarded step was replayed");
}

void checked_step(Runtime& runtime, ProgramState& program) { advance_step(runtime, program); }

// The checked step, every line start and test inline, on each arithmetic.
void BM_advance_step(benchmark::State& state) { step_on(state, HOST_ARITHMETIC, checked_step); }
void BM_advance_step_x87_exact_software(benchmark::State& state) {
  step_on(state, Arithmetic::software, checked_step);
}
void BM_advance_step_no87(benchmark::State& state) { step_on(state, Arithmetic::no87, checked_step); }
// The step the run takes on this machine's default arithmetic, and on each
// software arithmetic (as on a machine without the unit): under its guard,
// the certified step or the unit's plain one, whichever the run picks.
void BM_run_step(benchmark::State& state) { step_on(state, HOST_ARITHMETIC, guarded_advance_step); }
void BM_run_step_x87_exact_software(benchmark::State& state) {
  step_on(state, Arithmetic::software, guarded_advance_step);
}
void BM_run_step_no87(benchmark::State& state) { step_on(state, Arithmetic::no87, guarded_advance_step); }
// Each guarded step by name: the certified one, and the unit's plain one.
void BM_certified_step(benchmark::State& state) { step_on(state, HOST_ARITHMETIC, certified_advance_step); }
void BM_certified_step_two_lanes(benchmark::State& state) {
  step_on(state, HOST_ARITHMETIC, certified_advance_step, VectorLanes::two);
}
// Four lanes on a processor with eight (on one with two, four would fail).
void BM_certified_step_four_lanes(benchmark::State& state) {
  if (widest_vector_lanes() < VectorLanes::four) {
    state.SkipWithError("no four lanes here");
    return;
  }
  step_on(state, HOST_ARITHMETIC, certified_advance_step, VectorLanes::four);
}
void BM_unit_plain_step(benchmark::State& state) { step_on(state, HOST_ARITHMETIC, unit_plain_advance_step); }

// The same step, written directly: every operation in long double, every
// assignment a conversion to float. Kept out of line and aligned, so that
// its speed does not depend on where the linker happens to place it; PAD
// bytes of no-ops at its entry move its loops within their 64-byte lines,
// for the code placement's share in the ratios.
template <int PAD>
[[gnu::noinline, gnu::aligned(64)]] void bare_step(StarTable& t, int n, float dt) {
  asm volatile(".rept %c0\n\tnop\n\t.endr" : : "i"(PAD));
  using L = long double;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const float dx = static_cast<float>(L{t.x[j]} - t.x[i]);
      const float dy = static_cast<float>(L{t.y[j]} - t.y[i]);
      const float r = static_cast<float>(std::sqrt(L{dx} * dx + L{dy} * dy));
      if (r == 0.0f) continue;
      const float accel = static_cast<float>(L{t.m[j]} / (L{r} * r) * L{GRAVITY_CONSTANT});
      t.ax[i] = static_cast<float>(L{dx} / r * accel + t.ax[i]);
      t.ay[i] = static_cast<float>(L{dy} / r * accel + t.ay[i]);
    }
    t.vx[i] = static_cast<float>(L{t.ax[i]} * dt + t.vx[i]);
    t.vy[i] = static_cast<float>(L{t.ay[i]} * dt + t.vy[i]);
  }
  for (int i = 0; i < n; ++i) {
    t.x[i] = static_cast<float>(L{t.vx[i]} * dt + t.x[i]);
    t.ax[i] = 0.0f;
    t.y[i] = static_cast<float>(L{t.vy[i]} * dt + t.y[i]);
    t.ay[i] = 0.0f;
  }
}

// A step on a bare star table, step(table, n, dt), timed like step_on.
template <typename Step>
void table_step(benchmark::State& state, Step step) {
  const int n = static_cast<int>(state.range(0));
  const auto bodies = bound_system(n);
  StarTable table;
  load(table, bodies);
  int steps = 0;
  for (auto _ : state) {
    step(table, n, TIME_STEP);
    if (++steps == STEPS_BEFORE_RESTART) {
      load(table, bodies);
      steps = 0;
    }
    benchmark::DoNotOptimize(table.x[0]);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}

template <int PAD>
void BM_bare_step(benchmark::State& state) {
  table_step(state, bare_step<PAD>);
}

#if VORTANEX_HAS_X87
// The guarded step's plain computation alone (no guard, no flags, no saved
// state), a copy inlined at PAD bytes past a 64-byte boundary like the bare
// loop's copies: the two compared at the same offsets in one launch.
template <int PAD>
[[gnu::noipa, gnu::aligned(64), gnu::flatten]] StepEnd plain_step_at(StarTable& t, float accel, int n,
                                                                               float dt) {
  asm volatile(".rept %c0\n\tnop\n\t.endr" : : "i"(PAD));
  return plain::step(t, accel, n, dt);
}

template <int PAD>
void BM_plain_step(benchmark::State& state) {
  table_step(state, [](StarTable& t, int n, float dt) { benchmark::DoNotOptimize(plain_step_at<PAD>(t, 0.0f, n, dt)); });
}
BENCHMARK(BM_plain_step<0>)->Name("BM_plain_step_offset0")->Arg(15);
// The certified step's computation alone (no guard, no saved state), in
// the widest lanes here.
void BM_certified_table_step(benchmark::State& state) {
  table_step(state, [](StarTable& t, int n, float dt) {
    std::uint32_t exact = 0;
    benchmark::DoNotOptimize(certified_table_step<ExtendedReal>(t, 0.0f, n, dt, widest_vector_lanes(), exact));
  });
}
BENCHMARK(BM_certified_table_step)->Arg(15);
BENCHMARK(BM_plain_step<16>)->Name("BM_plain_step_offset16")->Arg(15);
BENCHMARK(BM_plain_step<32>)->Name("BM_plain_step_offset32")->Arg(15);
BENCHMARK(BM_plain_step<48>)->Name("BM_plain_step_offset48")->Arg(15);
#endif

BENCHMARK(BM_advance_step)->Arg(2)->Arg(5)->Arg(15);
BENCHMARK(BM_run_step)->Arg(2)->Arg(5)->Arg(15);
BENCHMARK(BM_run_step_x87_exact_software)->Arg(15);
BENCHMARK(BM_run_step_no87)->Arg(15);
BENCHMARK(BM_certified_step)->Arg(15);
BENCHMARK(BM_certified_step_two_lanes)->Arg(15);
BENCHMARK(BM_certified_step_four_lanes)->Arg(15);
#if VORTANEX_HAS_X87
BENCHMARK(BM_unit_plain_step)->Arg(15);
#endif
BENCHMARK(BM_advance_step_x87_exact_software)->Arg(15);
BENCHMARK(BM_advance_step_no87)->Arg(15);
BENCHMARK(BM_bare_step<0>)->Name("BM_bare_step")->Arg(2)->Arg(5)->Arg(15);
// The bare loop moved by 16, 32 and 48 bytes: compare the guarded step with
// each in the same launch.
BENCHMARK(BM_bare_step<16>)->Name("BM_bare_step_offset16")->Arg(15);
BENCHMARK(BM_bare_step<32>)->Name("BM_bare_step_offset32")->Arg(15);
BENCHMARK(BM_bare_step<48>)->Name("BM_bare_step_offset48")->Arg(15);

}  // namespace
}  // namespace vortanex
