// What the window costs the program: painting a frame, a redraw through
// SDL (offscreen driver), and a service call when nothing is due.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "console/screen_modes.h"
#include "platform/window/frame_painter.h"
#include "platform/window/sdl_window_presenter.h"

namespace vortanex {
namespace {

ScreenMemory graphics_screen() {
  ScreenMemory screen;
  screen.mode = 12;
  screen.palette = DEFAULT_PALETTE;
  for (std::size_t i = 0; i < screen.pixels.size(); i += 7) screen.pixels[i] = static_cast<std::uint8_t>(i % 16);
  return screen;
}

ScreenMemory text_screen() {
  ScreenMemory screen;
  for (std::size_t i = 0; i < screen.cells.size(); ++i) {
    screen.cells[i] = TextCell{static_cast<std::uint8_t>(32 + i % 90), static_cast<std::uint8_t>(i % 256)};
  }
  screen.cursor_visible = true;
  return screen;
}

void BM_PaintGraphicsFrame(benchmark::State& state) {
  const ScreenMemory screen = graphics_screen();
  FrameImage image;
  for (auto _ : state) {
    paint_frame(screen, {}, image);
    benchmark::DoNotOptimize(image.argb.data());
  }
}
BENCHMARK(BM_PaintGraphicsFrame);

void BM_PaintTextFrame(benchmark::State& state) {
  const ScreenMemory screen = text_screen();
  FrameImage image;
  for (auto _ : state) {
    paint_frame(screen, {}, image);
    benchmark::DoNotOptimize(image.argb.data());
  }
}
BENCHMARK(BM_PaintTextFrame);

std::unique_ptr<WindowPresenter> offscreen_presenter(WindowOptions options) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  return std::make_unique<WindowPresenter>(options);
}

void BM_RedrawGraphicsOffscreen(benchmark::State& state) {
  WindowOptions options;
  options.scale = static_cast<int>(state.range(0));
  auto presenter = offscreen_presenter(options);
  const ScreenMemory screen = graphics_screen();
  for (auto _ : state) presenter->redraw(screen);
}
BENCHMARK(BM_RedrawGraphicsOffscreen)->Arg(1)->Arg(2);

// The common case during a run: the clock says nothing is due yet.
void BM_ServiceNothingDue(benchmark::State& state) {
  auto presenter = offscreen_presenter({});
  Machine machine;
  presenter->service(machine);  // takes the events, sets the next due time
  for (auto _ : state) presenter->service(machine);
}
BENCHMARK(BM_ServiceNothingDue);

}  // namespace
}  // namespace vortanex
