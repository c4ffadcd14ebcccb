// The console and the dot plotting on their hot paths: one dot as the
// orbit plotter draws it (viewport, window, point), and text written with
// scrolling.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "console/graphics.h"
#include "console/screen_modes.h"
#include "console/text_console.h"
#include "numeric/arithmetic_choice.h"
#include "app/process.h"

namespace vortanex {
namespace {

void BM_PlotOneDot(benchmark::State& state) {
  auto process = std::make_unique<Process>();
  set_screen_mode(*process, 12);
  Real x = -7.5f;
  for (auto _ : state) {
    set_viewport(*process, 0, 0, 639, 479);
    set_world_window(*process, -8.0f, -6.0f, 8.0f, 6.0f);
    plot_point(*process, x, 1.25f, 9);
    x = x > 7.5f ? -7.5f : x + 0.01f;
  }
  benchmark::DoNotOptimize(process->machine.screen.pixels.data());
}
BENCHMARK(BM_PlotOneDot);

// A frame's window over the whole screen, both scales (world_window), on
// each arithmetic: the field follows a star that moves a little each
// frame, so that its width changes now and then, as in a run.
template <typename Number>
void BM_world_window(benchmark::State& state) {
  Real reference = 0.3f;
  WorldWindow window;
  for (auto _ : state) {
    world_window<Number>(639, 479, reference - 8, reference - 6, reference + 8, reference + 6, window);
    benchmark::DoNotOptimize(window);
    reference = reference > 3 ? 0.3f : reference + 0.0001f;
  }
}
#if VORTANEX_HAS_X87
BENCHMARK(BM_world_window<ExtendedReal>)->Name("BM_world_window");
#endif
BENCHMARK(BM_world_window<SoftwareNumber>)->Name("BM_world_window_x87_exact_software");
BENCHMARK(BM_world_window<No87Number>)->Name("BM_world_window_no87");

void BM_PrintLineAndScroll(benchmark::State& state) {
  auto process = std::make_unique<Process>();
  const std::string line(static_cast<std::size_t>(state.range(0)), 'x');
  locate_cursor(*process, 24, 1, std::nullopt);
  for (auto _ : state) print_text(*process, line, true);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PrintLineAndScroll)->Arg(24)->Arg(80);

void BM_WriteCharInModeTwelve(benchmark::State& state) {
  auto process = std::make_unique<Process>();
  set_screen_mode(*process, 12);
  for (auto _ : state) write_char(*process, 'A');
}
BENCHMARK(BM_WriteCharInModeTwelve);

}  // namespace
}  // namespace vortanex
