/*
 * Keeps a window's software surface in step with a 32-bit picture. Drawing compares the new
 * picture with a copy of the last one, scales the rows that differ into the surface and queues
 * their rectangles; presenting sends that queue to the display and empties it. The copy counts
 * only for the same surface and layout, so a change of either redraws everything. A full-screen
 * switch is finished later: it sets a deadline, and settling() has to be polled for the check that
 * follows.
 */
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

// Without a window, or when its display is unknown, display 0 is measured. If even its bounds
// cannot be read, scale 1 is used.
int scale_for_desktop(SDL_Window* window) {
  SDL_Rect usable{};
  const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) return 1;
  return opening_scale(usable.w, usable.h);
}

}  // namespace

WindowCanvas::WindowCanvas(const char* title, int scale, bool full_screen) {
  // The surface goes to the display server as it is (shared memory on
  // X11), not through an OpenGL texture of the whole window.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The scale sets the window's size, so it is chosen before a window exists, from display 0.
  // Negative values count as automatic too.
  if (scale <= 0) scale = scale_for_desktop(nullptr);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PICTURE_WIDTH * scale,
                             PICTURE_HEIGHT * scale, flags);
  if (window_ == nullptr) fail("SDL_CreateWindow");
  // The size hint for the window manager.
  SDL_SetWindowMinimumSize(window_, PICTURE_WIDTH, PICTURE_HEIGHT);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    // A constructor that throws gets no destructor call, so the window must be destroyed here.
    SDL_DestroyWindow(window_);
    fail("SDL_GetWindowSurface");
  }
  // Shows black until the first draw(), which repaints everything because shown_surface_ is still
  // null.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window_);
}

WindowCanvas::~WindowCanvas() { SDL_DestroyWindow(window_); }

PictureLayout WindowCanvas::layout() const {
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface != nullptr) return fit_picture(surface->w, surface->h);
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return fit_picture(width, height);
}

// Each picture row is widened once into scaled_row_, then copied to `scale` surface rows. At scale
// 2 with area.y 5, picture row 10 lands on surface rows 25 and 26. Rows outside the surface are
// skipped.
void WindowCanvas::scale_rows(SDL_Surface& surface, const PictureLayout& layout, const FrameImage& image, int first,
                              int last) {
  const int scale = layout.scale;
  const int width = PICTURE_WIDTH * scale;
  scaled_row_.resize(static_cast<std::size_t>(width));
  // Both formats keep red, green and blue in the same bits of a 32-bit pixel and differ only in
  // the top byte, so a plain copy will do.
  const bool same_format = surface.format->format == SDL_PIXELFORMAT_ARGB8888 ||
                           surface.format->format == SDL_PIXELFORMAT_RGB888;
  for (int y = first; y < last; ++y) {
    const std::uint32_t* source = image.argb.data() + static_cast<std::size_t>(y) * PICTURE_WIDTH;
    std::uint32_t* out = scaled_row_.data();
    for (int x = 0; x < PICTURE_WIDTH; ++x) {
      for (int k = 0; k < scale; ++k) *out++ = source[x];
    }
    for (int k = 0; k < scale; ++k) {
      const int row = layout.area.y + y * scale + k;
      if (row < 0 || row >= surface.h) continue;
      // A window narrower than the picture (for a moment, until it grows
      // back) shows its left part.
      const int left = std::max(0, -layout.area.x);
      // A negative area.x skips that many scaled pixels; a positive one moves the target to the
      // right instead. With 640 scaled pixels, area.x 0 and a surface 600 wide, 600 are copied.
      const int count = std::min(width - left, surface.w - std::max(0, layout.area.x));
      if (count <= 0) continue;
      // Computed in bytes, since the pitch may be larger than the visible pixels of a row.
      auto* target = static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(row) * surface.pitch +
                     static_cast<std::ptrdiff_t>(std::max(0, layout.area.x)) * surface.format->BytesPerPixel;
      if (same_format) {
        std::copy_n(scaled_row_.data() + left, count, reinterpret_cast<std::uint32_t*>(target));
      } else {
        SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_ARGB8888, scaled_row_.data() + left,
                          count * static_cast<int>(sizeof(std::uint32_t)), surface.format->format, target,
                          surface.pitch);
      }
    }
  }
}

void WindowCanvas::draw(const FrameImage& image) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // The copy and the queue stay as they were, so a later draw still compares with the last picture
  // that was really drawn.
  if (surface == nullptr) return;
  const PictureLayout now = fit_picture(surface->w, surface->h);
  // A new surface (the window was resized) or a new layout: all of it.
  const bool whole = surface != shown_surface_ || !(now == shown_layout_) || shown_.size() != image.argb.size();
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (whole) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    scale_rows(*surface, now, image, 0, PICTURE_HEIGHT);
    // Replaces bands still queued from earlier draws: the full rectangle covers them, and they may
    // have been measured on another surface.
    changed_.assign(1, SDL_Rect{0, 0, surface->w, surface->h});
  } else {
    // Runs of rows that differ from the picture shown.
    for (int y = 0; y < PICTURE_HEIGHT;) {
      const auto row = [&](const std::vector<std::uint32_t>& pixels, int r) {
        return pixels.begin() + static_cast<std::ptrdiff_t>(r) * PICTURE_WIDTH;
      };
      const auto same = [&](int r) { return std::equal(row(image.argb, r), row(image.argb, r + 1), row(shown_, r)); };
      if (same(y)) {
        ++y;
        continue;
      }
      // Neighbouring changed rows are joined into one band, so they cost one rectangle to send,
      // not one each.
      int end = y + 1;
      while (end < PICTURE_HEIGHT && !same(end)) ++end;
      scale_rows(*surface, now, image, y, end);
      // Picture rows 100 to 115 at scale 2 with area.y 0 give a band at y 200, 32 high.
      SDL_Rect band{now.area.x, now.area.y + y * now.scale, now.area.width, (end - y) * now.scale};
      SDL_Rect visible{};
      const SDL_Rect all{0, 0, surface->w, surface->h};
      // Added to the queue, not put in its place: draws without a present() between them must all
      // reach the display.
      if (SDL_IntersectRect(&band, &all, &visible) == SDL_TRUE) changed_.push_back(visible);
      y = end;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  shown_ = image.argb;
  // Kept for comparison only; SDL owns the surface, and this pointer is never followed.
  shown_surface_ = surface;
  shown_layout_ = now;
}

void WindowCanvas::present() {
  if (changed_.empty()) return;
  for (const SDL_Rect& r : changed_) pixels_sent_ += static_cast<std::uint64_t>(r.w) * static_cast<std::uint64_t>(r.h);
  SDL_UpdateWindowSurfaceRects(window_, changed_.data(), static_cast<int>(changed_.size()));
  changed_.clear();
}

void WindowCanvas::toggle_full_screen(std::chrono::steady_clock::time_point now) {
  // The full-screen-desktop flag includes the plain full-screen bit, so either kind of full screen
  // counts as on.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Another toggle during the wait starts the wait afresh.
  full_screen_check_ = now + FULL_SCREEN_PATIENCE;
}

// True until the deadline, 300 ms after the toggle. The first call at or past it clears the
// deadline and compares the sizes once; later calls return false at the top.
bool WindowCanvas::settling(std::chrono::steady_clock::time_point now) {
  if (!full_screen_check_) return false;
  if (now < *full_screen_check_) return true;
  full_screen_check_.reset();
  // SDL takes the change for done at once and makes its surface for the
  // size it asked for. Where nobody changed the window (no window
  // manager), the change is undone, so that SDL's size is the drawable's.
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const std::optional<std::pair<int, int>> real = drawable_size();
  if (real && (real->first != width || real->second != height)) {
    // Full screen is left first, because SDL applies a new size to the window itself only when it
    // is not full screen.
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, real->first, real->second);
  }
  return false;
}

// Asks the X server directly, as SDL's own size may be only the one it requested. Other video
// drivers, or a failed query, give nullopt, and settling() then corrects nothing.
std::optional<std::pair<int, int>> WindowCanvas::drawable_size() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL needs the caller's version filled in before it will fill the rest of the structure.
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
    // Each side is raised on its own: 500 x 600 becomes 640 x 600.
    SDL_SetWindowSize(window_, std::max(width, PICTURE_WIDTH), std::max(height, PICTURE_HEIGHT));
  }
}

bool WindowCanvas::hidden() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// Reads the surface, not the screen, so a picture drawn but not yet presented is included. Without
// a surface both sizes are 0 and the result is empty.
std::vector<std::uint32_t> WindowCanvas::read_back(int& width, int& height) const {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) {
    width = height = 0;
    return {};
  }
  width = surface->w;
  height = surface->h;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  SDL_ConvertPixels(width, height, surface->format->format, surface->pixels, surface->pitch, SDL_PIXELFORMAT_ARGB8888,
                    pixels.data(), width * static_cast<int>(sizeof(std::uint32_t)));
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // The surface's own alpha (none, for a window) counts as opaque.
  for (std::uint32_t& p : pixels) p |= 0xFF000000u;
  return pixels;
}

int WindowCanvas::refresh_rate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  // SDL also reports 0 for a rate it does not know, so callers have one value to test.
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace vortanex
