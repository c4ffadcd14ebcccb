// The software extended format beside the x87 unit: operations per second
// (items_per_second; its inverse is the time of one) for each operation of
// the arithmetic, on operands of the kind the program computes with, and
// the integration step's arithmetic for 15 stars on each arithmetic.
//   build/bench/vortanex_bench --benchmark_filter='Arithmetic|bare_step_on'
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "numeric/extended_number.h"
#include "numeric/software_arithmetic.h"
#if defined(__x86_64__) || defined(__i386__)
#include "numeric/hardware_arithmetic.h"
#define VORTANEX_HAVE_X87 1
#endif
#include "support/bare_step.h"

namespace vortanex {
namespace {

constexpr int OPERANDS = 1024;
constexpr int HALF = OPERANDS / 2;

// Values of ordinary sizes (as separations, masses, velocities are), with
// all 64 bits in use: quotients of Reals. Terms come in pairs t, -t and
// factors in pairs f, 1/f, so that a chain of them stays where it started.
template <typename Arithmetic>
struct Operands {
  using Value = typename Arithmetic::Value;
  std::array<Value, OPERANDS> values, terms, factors;

  Operands() {
    std::mt19937 random(42);
    std::uniform_real_distribution<float> size(0.01f, 100.0f);
    std::uniform_real_distribution<float> factor(0.5f, 2.0f);
    const auto quotient = [&](float a, float b) { return Arithmetic::divide(Arithmetic::widen(a), Arithmetic::widen(b)); };
    for (int k = 0; k < OPERANDS; ++k) values[k] = quotient(size(random), size(random));
    for (int k = 0; k < HALF; ++k) {
      terms[k] = quotient(size(random), size(random));
      terms[k + HALF] = Arithmetic::negate(terms[k]);
      factors[k] = quotient(factor(random), factor(random));
      factors[k + HALF] = Arithmetic::divide(Arithmetic::widen(1.0f), factors[k]);
    }
  }
};

// Time divided by this gives the time of one operation.
void count_operations(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * OPERANDS); }

// Each result feeds the next operation, as in an expression, and the
// unit's values stay in its registers: the time of one step of the chain
// is the latency of its operations.
template <typename Arithmetic, typename Step>
void chain(benchmark::State& state, Step step) {
  const Operands<Arithmetic> operands;
  auto x = operands.values[0];
  for (auto _ : state) {
    for (int k = 0; k < OPERANDS; ++k) x = step(x, operands, k);
    benchmark::DoNotOptimize(x);
  }
  count_operations(state);
}

template <typename A>
void BM_add(benchmark::State& state) {
  chain<A>(state, [](auto x, const auto& o, int k) { return A::add(x, o.terms[k]); });
}
template <typename A>
void BM_subtract(benchmark::State& state) {
  chain<A>(state, [](auto x, const auto& o, int k) { return A::subtract(x, o.terms[k]); });
}
template <typename A>
void BM_multiply(benchmark::State& state) {
  chain<A>(state, [](auto x, const auto& o, int k) { return A::multiply(x, o.factors[k]); });
}
template <typename A>
void BM_divide(benchmark::State& state) {
  chain<A>(state, [](auto x, const auto& o, int k) { return A::divide(x, o.factors[k]); });
}
// The root of x + v: the chain stays between 1 and 11.
template <typename A>
void BM_add_then_square_root(benchmark::State& state) {
  chain<A>(state, [](auto x, const auto& o, int k) { return A::square_root(A::add(x, o.values[k])); });
}
// The store of x f, widened again.
template <typename A>
void BM_multiply_then_round_to_real(benchmark::State& state) {
  chain<A>(state, [](auto x, const auto& o, int k) { return A::widen(A::round_to_real(A::multiply(x, o.factors[k]))); });
}

// The operations that give no extended value, on independent operands.
template <typename Arithmetic, typename Operation>
void run(benchmark::State& state, Operation operation) {
  const Operands<Arithmetic> operands;
  for (auto _ : state) {
    for (int k = 0; k < OPERANDS; ++k) {
      auto result = operation(operands.values[k], operands.terms[k]);
      benchmark::DoNotOptimize(result);
    }
  }
  count_operations(state);
}

template <typename A>
void BM_real_to_integer(benchmark::State& state) {
  run<A>(state, [](auto a, auto) { return A::real_to_integer(a); });
}
template <typename A>
void BM_compare_reals(benchmark::State& state) {
  run<A>(state, [](auto a, auto b) { return A::compare_reals(a, b); });
}
template <typename A>
void BM_widen(benchmark::State& state) {
  std::array<Real, OPERANDS> reals;
  for (int k = 0; k < OPERANDS; ++k) reals[k] = static_cast<Real>(k) * 0.37f;
  for (auto _ : state) {
    for (const Real value : reals) {
      auto result = A::widen(value);
      benchmark::DoNotOptimize(result);
    }
  }
  count_operations(state);
}

#ifdef VORTANEX_HAVE_X87
#define VORTANEX_HARDWARE_BENCHMARK(operation) BENCHMARK_TEMPLATE(operation, HardwareArithmetic)
#else
#define VORTANEX_HARDWARE_BENCHMARK(operation) static_assert(true)
#endif
#define VORTANEX_ARITHMETIC_BENCHMARKS(operation) \
  VORTANEX_HARDWARE_BENCHMARK(operation);         \
  BENCHMARK_TEMPLATE(operation, SoftwareArithmetic); \
  BENCHMARK_TEMPLATE(operation, No87Arithmetic)

VORTANEX_ARITHMETIC_BENCHMARKS(BM_add);
VORTANEX_ARITHMETIC_BENCHMARKS(BM_subtract);
VORTANEX_ARITHMETIC_BENCHMARKS(BM_multiply);
VORTANEX_ARITHMETIC_BENCHMARKS(BM_divide);
VORTANEX_ARITHMETIC_BENCHMARKS(BM_add_then_square_root);
VORTANEX_ARITHMETIC_BENCHMARKS(BM_multiply_then_round_to_real);
VORTANEX_ARITHMETIC_BENCHMARKS(BM_real_to_integer);
VORTANEX_ARITHMETIC_BENCHMARKS(BM_compare_reals);
VORTANEX_ARITHMETIC_BENCHMARKS(BM_widen);

// The step's arithmetic for a bound system (a sun and light planets on
// near-circular orbits), on the unit and on the two software variants.
testing::BareStars bound_stars(int n) {
  testing::BareStars stars;
  stars.m[0] = 1.0f;
  for (int k = 1; k < n; ++k) {
    const double radius = 1.0 + 0.7 * k;
    const double angle = 2.0 * std::numbers::pi * k / (n - 1);
    const double speed = std::sqrt(GRAVITY_CONSTANT / radius);
    stars.x[k] = static_cast<float>(radius * std::cos(angle));
    stars.y[k] = static_cast<float>(radius * std::sin(angle));
    stars.vx[k] = static_cast<float>(-speed * std::sin(angle));
    stars.vy[k] = static_cast<float>(speed * std::cos(angle));
    stars.m[k] = 1e-6f;
  }
  return stars;
}

template <typename Number>
void BM_bare_step_on(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const testing::BareStars start = bound_stars(n);
  testing::BareStars stars = start;
  int steps = 0;
  for (auto _ : state) {
    testing::bare_step<Number>(stars, n, 0.001f);
    if (++steps == 10000) {
      stars = start;
      steps = 0;
    }
    benchmark::DoNotOptimize(stars.x[0]);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}

#ifdef VORTANEX_HAVE_X87
BENCHMARK_TEMPLATE(BM_bare_step_on, ExtendedReal)->Arg(15);
#endif
BENCHMARK_TEMPLATE(BM_bare_step_on, ExtendedNumber<SoftwareArithmetic>)->Arg(15);
BENCHMARK_TEMPLATE(BM_bare_step_on, ExtendedNumber<No87Arithmetic>)->Arg(15);

}  // namespace
}  // namespace vortanex
