// What one redraw of the terminal presenter costs on the program's thread:
// a picture with trails of dots, one new dot per frame, as during a run.
#include <benchmark/benchmark.h>

#include <memory>

#include "console/screen_modes.h"
#include "platform/terminal/terminal_renderer.h"

namespace vortanex {
namespace {

// The generator starts from a fixed seed, so every call scatters the same 20000 dots and the
// picture methods are timed on equal input.
std::unique_ptr<ScreenMemory> picture_with_trails() {
  auto screen = std::make_unique<ScreenMemory>();
  screen->mode = 12;
  screen->rows = 30;
  screen->palette = DEFAULT_PALETTE;
  std::uint32_t state = 1;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned arithmetic wraps, which the generator relies on. From state 1 it gives 1103527590,
    // so the first dot lands at x 254, y 234 in colour 1.
    state = state * 1103515245u + 12345u;
    const int x = static_cast<int>((state >> 8) % PIXEL_WIDTH);
    const int y = static_cast<int>((state >> 4) % PIXEL_HEIGHT);
    screen->pixel(x, y) = static_cast<std::uint8_t>(1 + i % 15);
  }
  return screen;
}

void frame(benchmark::State& state, PictureMethod method) {
  std::unique_ptr<ScreenMemory> screen = picture_with_trails();
  ComposeSettings settings;
  settings.geometry = TerminalGeometry{80, 25, 8, 16};
  settings.method = method;
  // One renderer serves all the iterations, so anything it keeps from a frame carries over to the
  // next.
  TerminalRenderer renderer(settings);
  int n = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The dot moves right and wraps to the next row: n = 640 gives x 0, y 1. Colours cycle through
    // 1 to 15, never 0.
    screen->pixel(n % PIXEL_WIDTH, (n / PIXEL_WIDTH) % PIXEL_HEIGHT) = static_cast<std::uint8_t>(1 + n % 15);
    screen->touch();
    ++n;
    const std::string out = renderer.frame(*screen);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(n);
}

void text_frame(benchmark::State& state) {
  ScreenMemory screen;
  ComposeSettings settings;
  TerminalRenderer renderer(settings);
  int n = 0;
  for (auto _ : state) {
    // Row and column advance together, returning to a cell after 400 frames with another letter: n
    // = 0 writes A, n = 400 writes K.
    screen.cell(n % 25, n % 80).character = static_cast<std::uint8_t>('A' + n % 26);
    screen.touch();
    ++n;
    benchmark::DoNotOptimize(renderer.frame(screen).size());
  }
}

// No symbol set is chosen here, so this case draws with the default of ComposeSettings.
BENCHMARK_CAPTURE(frame, half_blocks, PictureMethod::symbols)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, sixel, PictureMethod::sixel)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame, kitty, PictureMethod::kitty)->Unit(benchmark::kMicrosecond);
BENCHMARK(text_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vortanex

BENCHMARK_MAIN();
