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

// The desktop window, its renderer and the streaming texture that holds
// the 640 x 480 picture. The picture is scaled by whole numbers only, with
// nearest-neighbour sampling, and centred with black bars.
class WindowCanvas {
 public:
  // Opens the window; throws std::runtime_error naming SDL's reason.
  // scale 0 picks the largest that fits the desktop.
  WindowCanvas(const char* title, int scale, bool full_screen);
  ~WindowCanvas();
  WindowCanvas(const WindowCanvas&) = delete;
  WindowCanvas& operator=(const WindowCanvas&) = delete;

  // Draws the picture into the renderer's buffer, then shows it.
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
  // Minimised or hidden: nothing to draw on.
  bool hidden() const;
  // The drawable area in pixels and where the picture lies in it.
  PictureLayout layout() const;
  // What draw() left in the renderer's buffer, as 0xAARRGGBB, row by row over the whole
  // drawable area.
  std::vector<std::uint32_t> read_back(int& width, int& height) const;
  Uint32 window_id() const { return SDL_GetWindowID(window_); }
  // The display's refresh rate in Hz, or 0 when unknown.
  int refresh_rate() const;

 private:
  static constexpr std::chrono::milliseconds FULL_SCREEN_PATIENCE{300};
  // The desktop window's size as the display server has it, where it can
  // be asked (X11).
  std::optional<std::pair<int, int>> drawable_size() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::optional<std::chrono::steady_clock::time_point> full_screen_check_;
};

}  // namespace vortanex
