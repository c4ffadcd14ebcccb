#pragma once
// A window presenter on SDL's offscreen video driver (no X server), with a
// clock the test moves by hand.
#include <cstdlib>
#include <memory>

#include "platform/window/sdl_window_presenter.h"

namespace vortanex::testing {

struct OffscreenWindow {
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  std::unique_ptr<WindowPresenter> presenter;
  explicit OffscreenWindow(int scale = 1) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WindowOptions options;
    options.scale = scale;
    options.clock = [this] { return now; };
    presenter = std::make_unique<WindowPresenter>(options);
  }

  void advance(std::chrono::milliseconds by) { now += by; }

  // As many service calls as it takes the presenter to look at the clock.
  void service(Machine& machine) {
    for (int i = 0; i < WindowPresenter::SERVICES_PER_CLOCK_READ; ++i) presenter->service(machine);
  }

  // The drawable area as 0xAARRGGBB after a redraw of `screen`, and where
  // the picture lies in it.
  struct ReadBack {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    PictureLayout layout;
    // Pixel (x, y) of the 640 x 480 picture, through the scale.
    std::uint32_t picture(int x, int y, int dx = 0, int dy = 0) const {
      const int px = layout.area.x + x * layout.scale + dx;
      const int py = layout.area.y + y * layout.scale + dy;
      return pixels[static_cast<std::size_t>(py * width + px)];
    }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  };
  ReadBack draw_and_read(const ScreenMemory& screen) {
    presenter->redraw(screen);
    ReadBack r;
    r.pixels = presenter->canvas()->read_back(r.width, r.height);
    r.layout = presenter->canvas()->layout();
    return r;
  }
};

}  // namespace vortanex::testing
