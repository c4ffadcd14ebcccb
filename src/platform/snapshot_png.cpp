#include "platform/snapshot_png.h"

#include <algorithm>

#include "platform/png_writer.h"

namespace vortanex {

std::string write_snapshot_png(const std::string& path, const ScreenMemory& screen) {
  PngPicture picture;
  picture.width = PIXEL_WIDTH;
  picture.height = PIXEL_HEIGHT;
  picture.palette = screen.palette;
  picture.fill_row = [&screen](int y, std::uint8_t* row) {
    const auto start = screen.pixels.begin() + static_cast<std::ptrdiff_t>(y) * PIXEL_WIDTH;
    std::copy(start, start + PIXEL_WIDTH, row);
  };
  return write_png(path, picture);
}

}  // namespace vortanex
