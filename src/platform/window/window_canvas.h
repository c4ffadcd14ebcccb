#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/window/frame_image.h"
#include "platform/window/picture_layout.h"

namespace vortanex {

// The desktop window and its surface, which holds the 640 x 480 picture
// scaled by whole numbers only (every pixel a block, never blurred) and
// centred with black bars. Only what changed since the last picture is
// scaled and sent to the display: a blinking cursor costs a few rows, not
// the whole window (nothing but the processor draws, so this is as fast on
// a desktop without a graphics driver as with one).
class WindowCanvas {
 public:
  // Opens the window; throws std::runtime_error naming SDL's reason.
  // scale 0 picks the largest that fits the desktop.
  WindowCanvas(const char* title, int scale, bool full_screen);
  ~WindowCanvas();
  WindowCanvas(const WindowCanvas&) = delete;
  WindowCanvas& operator=(const WindowCanvas&) = delete;

  // Draws the picture into the window's surface, then shows what changed.
  void draw(const FrameImage& image);
  void present();
  void show(const FrameImage& image) {
    draw(image);
    present();
  }
  // Full screen on or off. The change is checked once the window manager
  // has had time for it: until then settling() is true and nothing should
  // be drawn.
  void toggle_full_screen(std::chrono::steady_clock::time_point now);
  bool settling(std::chrono::steady_clock::time_point now);
  void set_title(const char* title) { SDL_SetWindowTitle(window_, title); }
  // A window made smaller than the picture (where no window manager keeps
  // to the size hint) grows back to it.
  void keep_minimum_size();
  // The next draw sends the whole window (it was uncovered, shown again).
  void repaint_all() { shown_surface_ = nullptr; }
  // Minimised or hidden: nothing to draw on.
  bool hidden() const;
  // The drawable area in pixels and where the picture lies in it.
  PictureLayout layout() const;
  // What draw() left in the window's surface, as 0xAARRGGBB, row by row
  // over the whole drawable area.
  std::vector<std::uint32_t> read_back(int& width, int& height) const;
  Uint32 window_id() const { return SDL_GetWindowID(window_); }
  // How many pixels present() has sent to the display so far.
  std::uint64_t pixels_sent() const { return pixels_sent_; }
  SDL_Window* sdl_window() const { return window_; }
  // The display's refresh rate in Hz, or 0 when unknown.
  int refresh_rate() const;

 private:
  static constexpr std::chrono::milliseconds FULL_SCREEN_PATIENCE{300};
  // The desktop window's size as the display server has it, where it can
  // be asked (X11).
  std::optional<std::pair<int, int>> drawable_size() const;
  // Scales picture rows [first, last) of `image` into the surface.
  void scale_rows(SDL_Surface& surface, const PictureLayout& layout, const FrameImage& image, int first, int last);

  SDL_Window* window_ = nullptr;
  std::optional<std::chrono::steady_clock::time_point> full_screen_check_;
  // The picture now in the surface, and for which surface and layout; the
  // parts of the surface to send at the next present().
  std::vector<std::uint32_t> shown_;
  SDL_Surface* shown_surface_ = nullptr;
  PictureLayout shown_layout_{};
  std::vector<SDL_Rect> changed_;
  std::vector<std::uint32_t> scaled_row_;
  std::uint64_t pixels_sent_ = 0;
};

}  // namespace vortanex
