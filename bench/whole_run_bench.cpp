// The whole program, headless, on the 15-star system of the integrator
// benchmark: dialogue from redirected input, 100,000 passes of the run loop
// (step, frame, time advance, line starts, presenter service), "DONE ".
// Compare the time per pass with BM_run_step_in_started_process (on each
// arithmetic): the frame and the rest of the loop should add at most 10 %
// to the step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/headless_presenter.h"
#include "platform/standard_streams.h"
#include "app/process.h"
#include "runtime/startup.h"
#include "runtime/line_check.h"
#include "sim/gravity_integrator.h"
#include "sim/guarded_frame.h"
#include "sim/guarded_step.h"
#include "sim/orbit_plotter.h"

namespace vortanex {
namespace {

class DiscardSink : public ByteSink {
 public:
  bool write(std::span<const std::uint8_t>) override { return true; }
};

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// A sun and 14 light planets on near-circular orbits (the integrator
// benchmark's system), as typed replies.
std::string bound_system_replies(int n, const std::string& dt, const std::string& run_length) {
  std::string keys = dt + "\r\n" + run_length + "\r\n0,0\r\n0,0\r\n1\r\n";
  for (int k = 1; k < n; ++k) {
    const double radius = 1.0 + 0.7 * k;
    const double angle = 2.0 * std::numbers::pi * k / (n - 1);
    const double speed = std::sqrt(GRAVITY_CONSTANT / radius);
    keys += number(radius * std::cos(angle)) + "," + number(radius * std::sin(angle)) + "\r\n";
    keys += number(-speed * std::sin(angle)) + "," + number(speed * std::cos(angle)) + "\r\n";
    keys += "1E-6\r\n";
  }
  if (n < MAX_STARS) keys += "QUIT,0\r\n";
  return keys;
}

// dt = 2^-10 adds up exactly, so this run length gives exactly 100,000 passes.
constexpr std::uint64_t PASSES = 100000;
const char* const DT = "0.0009765625";
const char* const RUN_LENGTH = "97.65576171875";

std::uint64_t run_headless(const std::string& keys, Arithmetic arithmetic) {
  auto process = std::make_unique<Process>();
  if (arithmetic == Arithmetic::no87) {
    process->machine.environment.entries.push_back("NO87=");
  } else {
    process->numeric.without_no87 = arithmetic;
  }
  process->machine.presenter = make_headless_presenter(-1);
  process->machine.streams.input = std::make_unique<StringSource>(keys);
  process->machine.streams.input_is_console = false;
  process->machine.streams.output = std::make_unique<DiscardSink>();
  process->machine.streams.output_is_console = false;
  std::uint64_t passes = 0;
  process->hooks.after_pass = [&passes](std::uint64_t pass) { passes = pass; };
  runtime_startup(*process);
  return passes;
}

// The whole run on this machine's default arithmetic, and on each software
// arithmetic (as on a machine without the unit).
void whole_run_on(benchmark::State& state, Arithmetic arithmetic) {
  const std::string keys = bound_system_replies(MAX_STARS, DT, RUN_LENGTH);
  std::uint64_t passes = 0;
  for (auto _ : state) passes += run_headless(keys, arithmetic);
  if (passes != PASSES * state.iterations()) state.SkipWithError("the run did not make 100,000 passes");
  state.counters["passes_per_second"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
  state.counters["seconds_per_pass"] = benchmark::Counter(
      static_cast<double>(passes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
void BM_whole_run(benchmark::State& state) { whole_run_on(state, HOST_ARITHMETIC); }
void BM_whole_run_x87_exact_software(benchmark::State& state) { whole_run_on(state, Arithmetic::software); }
void BM_whole_run_no87(benchmark::State& state) { whole_run_on(state, Arithmetic::no87); }
BENCHMARK(BM_whole_run)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_whole_run_x87_exact_software)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_whole_run_no87)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs `measure` inside a started process, once the dialogue has entered
// the 15 stars and one pass has been made: the screen is still in mode 12
// and the numeric state is the run's own (on `arithmetic`).
template <typename Measure>
void inside_started_process(Measure measure, Arithmetic arithmetic = HOST_ARITHMETIC) {
  auto process = std::make_unique<Process>();
  if (arithmetic == Arithmetic::no87) {
    process->machine.environment.entries.push_back("NO87=");
  } else {
    process->numeric.without_no87 = arithmetic;
  }
  process->machine.presenter = make_headless_presenter(-1);
  process->machine.streams.input = std::make_unique<StringSource>(bound_system_replies(MAX_STARS, DT, "0"));
  process->machine.streams.input_is_console = false;
  process->machine.streams.output = std::make_unique<DiscardSink>();
  process->machine.streams.output_is_console = false;
  process->hooks.before_display_given_back = [&measure, &p = *process] { measure(p); };
  runtime_startup(*process);
}

// One frame of 15 stars alone, for the share of the plotter in a pass:
// plot_frame with every check inline, and the frame the run takes (on the
// host's arithmetic, and the guarded frame on each software arithmetic).
template <void (*Frame)(Runtime&, ProgramState&), Arithmetic ARITHMETIC = HOST_ARITHMETIC>
void frame_in_started_process(benchmark::State& state) {
  inside_started_process(
      [&state](Process& p) {
        for (auto _ : state) {
          call_subroutine(p, 0);
          Frame(p, p.program);
          benchmark::DoNotOptimize(p.machine.screen.pixels[0]);
        }
      },
      ARITHMETIC);
}
void checked_frame(Runtime& runtime, ProgramState& program) { plot_frame(runtime, program); }
BENCHMARK(frame_in_started_process<checked_frame>)->Name("BM_plot_frame");
BENCHMARK(frame_in_started_process<guarded_plot_frame>)->Name("BM_guarded_frame");
BENCHMARK(frame_in_started_process<guarded_plot_frame, Arithmetic::software>)
    ->Name("BM_guarded_frame_x87_exact_software");
BENCHMARK(frame_in_started_process<guarded_plot_frame, Arithmetic::no87>)->Name("BM_guarded_frame_no87");
// The guarded frame in two lanes, as on a processor without AVX2.
void guarded_frame_two_lanes(Runtime& runtime, ProgramState& program) {
  runtime.numeric.lanes = VectorLanes::two;
  guarded_plot_frame(runtime, program);
}
BENCHMARK(frame_in_started_process<guarded_frame_two_lanes>)->Name("BM_guarded_frame_two_lanes");

// The integration step alone, in the same started process: the figure that
// a whole pass is measured against (the guarded step, as the run takes it,
// on each arithmetic; the checked one beside it).
template <void (*Step)(Runtime&, ProgramState&), Arithmetic ARITHMETIC = HOST_ARITHMETIC>
void step_in_started_process(benchmark::State& state) {
  inside_started_process(
      [&state](Process& p) {
        for (auto _ : state) {
          Step(p, p.program);
          benchmark::DoNotOptimize(p.program.stars.x[0]);
        }
      },
      ARITHMETIC);
}
void checked_step(Runtime& runtime, ProgramState& program) { advance_step(runtime, program); }
BENCHMARK(step_in_started_process<checked_step>)->Name("BM_step_in_started_process");
BENCHMARK(step_in_started_process<guarded_advance_step>)->Name("BM_run_step_in_started_process");
BENCHMARK(step_in_started_process<guarded_advance_step, Arithmetic::software>)
    ->Name("BM_run_step_in_started_process_x87_exact_software");
BENCHMARK(step_in_started_process<guarded_advance_step, Arithmetic::no87>)
    ->Name("BM_run_step_in_started_process_no87");

// The guarded frame's share of a pass as the run meets it, after a step
// (which has had the processor's caches of decoded instructions and of
// branches): blocks of 500 steps alone and of 500 steps with a frame each,
// in turn, so that the machine's drifts fall on both alike; the median
// difference per pass over 200 pairs of blocks (frame_in_pass_ns), with
// its quartiles. A frame alone (BM_guarded_frame) runs from warm caches.
template <Arithmetic ARITHMETIC>
void frame_in_pass(benchmark::State& state) {
  inside_started_process(
      [&state](Process& p) {
        std::vector<double> differences;
        using Clock = std::chrono::steady_clock;
        for (auto _ : state) {
          for (int block = 0; block < 200; ++block) {
            const Clock::time_point start = Clock::now();
            for (int k = 0; k < 500; ++k) {
              guarded_advance_step(p, p.program);
              benchmark::DoNotOptimize(p.program.stars.x[0]);
            }
            const Clock::time_point steps = Clock::now();
            for (int k = 0; k < 500; ++k) {
              guarded_advance_step(p, p.program);
              call_subroutine(p, 0);
              guarded_plot_frame(p, p.program);
              benchmark::DoNotOptimize(p.machine.screen.pixels[0]);
            }
            const Clock::time_point frames = Clock::now();
            differences.push_back((std::chrono::duration<double, std::nano>(frames - steps).count() -
                                   std::chrono::duration<double, std::nano>(steps - start).count()) /
                                  500);
          }
        }
        std::sort(differences.begin(), differences.end());
        const std::size_t n = differences.size();
        state.counters["frame_in_pass_ns"] = differences[n / 2];
        state.counters["lower_quartile_ns"] = differences[n / 4];
        state.counters["upper_quartile_ns"] = differences[3 * n / 4];
      },
      ARITHMETIC);
}
BENCHMARK(frame_in_pass<HOST_ARITHMETIC>)->Name("BM_guarded_frame_in_pass")->Iterations(1);
BENCHMARK(frame_in_pass<Arithmetic::software>)->Name("BM_guarded_frame_in_pass_x87_exact_software")->Iterations(1);
BENCHMARK(frame_in_pass<Arithmetic::no87>)->Name("BM_guarded_frame_in_pass_no87")->Iterations(1);

}  // namespace
}  // namespace vortanex
