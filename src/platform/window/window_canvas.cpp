#include "platform/window/window_canvas.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vortanex {
namespace {

[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string("cannot open a window: ") + what + ": " + SDL_GetError());
}

int scale_for_desktop(SDL_Window* window) {
  SDL_Rect usable{};
  const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return 1;
  return opening_scale(usable.w, usable.h);
}

}  // namespace

WindowCanvas::WindowCanvas(const char* title, int scale, bool full_screen) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour: never blurred
  if (scale <= 0) scale = scale_for_desktop(nullptr);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PICTURE_WIDTH * scale,
                             PICTURE_HEIGHT * scale, flags);
  if (window_ == nullptr) fail("SDL_CreateWindow");
  // No vsync: presenting must never hold the program up; redraws are paced.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    fail("SDL_CreateRenderer");
  }
  // The size hint for the window manager, set once the renderer is there:
  // an OpenGL renderer makes the desktop window anew, without the hints.
  SDL_SetWindowMinimumSize(window_, PICTURE_WIDTH, PICTURE_HEIGHT);
  // Palettised textures are refused by SDL: the palette is looked up on the
  // CPU into 32-bit pixels.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                               PICTURE_HEIGHT);
  if (texture_ == nullptr) {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    fail("SDL_CreateTexture");
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

WindowCanvas::~WindowCanvas() {
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

PictureLayout WindowCanvas::layout() const {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) SDL_GetWindowSize(window_, &width, &height);
  return fit_picture(width, height);
}

void WindowCanvas::draw(const FrameImage& image) {
  SDL_UpdateTexture(texture_, nullptr, image.argb.data(), PICTURE_WIDTH * static_cast<int>(sizeof(std::uint32_t)));
  const PictureRect area = layout().area;
  const SDL_Rect target{area.x, area.y, area.width, area.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void WindowCanvas::present() { SDL_RenderPresent(renderer_); }

void WindowCanvas::toggle_full_screen(std::chrono::steady_clock::time_point now) {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  full_screen_check_ = now + FULL_SCREEN_PATIENCE;
}

bool WindowCanvas::settling(std::chrono::steady_clock::time_point now) {
  if (!full_screen_check_) return false;
  if (now < *full_screen_check_) return true;
  full_screen_check_.reset();
  // SDL takes the change for done at once and lays its renderer out for
  // the size it asked for. Where nobody changed the window (no window
  // manager), the change is undone, so that SDL's size is the drawable's.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const std::optional<std::pair<int, int>> real = drawable_size();
  if (real && (real->first != width || real->second != height)) {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, real->first, real->second);
  }
  return false;
}

std::optional<std::pair<int, int>> WindowCanvas::drawable_size() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
      return std::pair{attributes.width, attributes.height};
    }
  }
#endif
  return std::nullopt;
}

void WindowCanvas::keep_minimum_size() {
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width < PICTURE_WIDTH || height < PICTURE_HEIGHT) {
    SDL_SetWindowSize(window_, std::max(width, PICTURE_WIDTH), std::max(height, PICTURE_HEIGHT));
  }
}

bool WindowCanvas::hidden() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

std::vector<std::uint32_t> WindowCanvas::read_back(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    width = height = 0;
    return {};
  }
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                           width * static_cast<int>(sizeof(std::uint32_t))) != 0) {
    width = height = 0;
    return {};
  }
  return pixels;
}

int WindowCanvas::refresh_rate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace vortanex
