#pragma once
// The window's X connection, watched. By default Xlib ends the process
// with exit(1) when the connection is lost (the X server killed) and on a
// protocol error (the window destroyed by another client, so that SDL's
// next request about it fails with BadWindow): nothing would be given
// back. While a watch exists, both are only recorded; the window presenter
// sees the record after its next SDL call and ends the run as a hang-up.
#include <SDL.h>

#include <string>

namespace vortanex {

class XConnectionWatch {
 public:
  // Before SDL's video starts (its own handler then hands on to ours).
  XConnectionWatch();
  // After SDL's video has ended: the handlers found are put back.
  ~XConnectionWatch();
  XConnectionWatch(const XConnectionWatch&) = delete;
  XConnectionWatch& operator=(const XConnectionWatch&) = delete;

  // The window whose connection and whose X window are watched (nothing
  // happens for a window on another video driver).
  void watch(SDL_Window* window);

  // The connection was lost or the watched window is gone; why, in words.
  bool lost() const;
  std::string reason() const;
};

}  // namespace vortanex
