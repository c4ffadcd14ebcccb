#include "platform/window/window_canvas.h"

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
  SDL_SetWindowMinimumSize(window_, PICTURE_WIDTH, PICTURE_HEIGHT);
  // No vsync: presenting must never hold the program up; redraws are paced.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    SDL_DestroyWindow(window_);
    fail("SDL_CreateRenderer");
  }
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
  // SDL may still hold this window as the one to wake when the next event
  // is pushed (it remembers the window its last wait used); the first event
  // pushed then sends the wake-up to it. An event pushed now spends that
  // wake-up while the window exists: once it is gone, the X server refuses a
  // wake-up sent to it, and Xlib ends the process for that.
  SDL_Event nothing{};
  nothing.type = SDL_USEREVENT;
  if (SDL_PushEvent(&nothing) == 1) SDL_FlushEvent(SDL_USEREVENT);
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

void WindowCanvas::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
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
