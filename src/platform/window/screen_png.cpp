/*
 * Saves a rectangle of the picture as a PNG by handing write_png a callback that produces one RGB
 * row at a time and drops alpha. The rectangle must lie inside the picture, since nothing here
 * checks it.
 */
#include "platform/window/screen_png.h"

#include "platform/png_writer.h"

namespace vortanex {

bool write_picture_png(const std::string& path, const FrameImage& image, PictureRect area) {
  PngPicture picture;
  picture.width = area.width;
  picture.height = area.height;
  picture.fill_row = [&image, area](int y, std::uint8_t* row) {
    for (int x = 0; x < area.width; ++x) {
      const std::uint32_t pixel = image.at(area.x + x, area.y + y);
      std::uint8_t* out = row + static_cast<std::size_t>(x) * 3;
      out[0] = static_cast<std::uint8_t>(pixel >> 16);
      out[1] = static_cast<std::uint8_t>(pixel >> 8);
      out[2] = static_cast<std::uint8_t>(pixel);
    }
  };
  return write_png(path, picture).empty();
}

}  // namespace vortanex
