#pragma once
#include <SDL.h>

#include <cstdint>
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
  void toggle_full_screen();
  // Minimised or hidden: nothing to draw on.
  bool hidden() const;
  // The drawable area in pixels and where the picture lies in it.
  PictureLayout layout() const;
  // What draw() left in the renderer's buffer, as 0xAARRGGBB, row by row over the whole
  // drawable area.
  std::vector<std::uint32_t> read_back(int& width, int& height) const;
  Uint32 window_id() const { return SDL_GetWindowID(window_); }
  SDL_Window* sdl_window() const { return window_; }
  // The display's refresh rate in Hz, or 0 when unknown.
  int refresh_rate() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

}  // namespace vortanex
