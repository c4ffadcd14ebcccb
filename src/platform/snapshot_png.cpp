/*
 * Describes the screen as a picture whose rows are copied out through a callback, hands it to
 * write_png, and finds an unused file name from a time.
 */
#include "platform/snapshot_png.h"

#include <algorithm>
#include <filesystem>

#include "platform/png_writer.h"

namespace vortanex {

namespace {

PngPicture snapshot_picture(const ScreenMemory& screen, int height) {
  PngPicture picture;
  picture.width = PIXEL_WIDTH;
  // A height of 0 becomes 1 and one above PIXEL_HEIGHT is cut to it, so the picture has no row
  // outside the screen.
  picture.height = std::clamp(height, 1, PIXEL_HEIGHT);
  picture.palette = screen.palette;
  // The screen is captured by reference, so it must outlive the picture.
  picture.fill_row = [&screen](int y, std::uint8_t* row) {
    const auto start = screen.pixels.begin() + static_cast<std::ptrdiff_t>(y) * PIXEL_WIDTH;
    std::copy(start, start + PIXEL_WIDTH, row);
  };
  return picture;
}

}  // namespace

std::string write_snapshot_png(const std::string& path, const ScreenMemory& screen, int height) {
  return write_png(path, snapshot_picture(screen, height));
}

std::string write_snapshot_png(ReplacementFile& file, const ScreenMemory& screen, int height) {
  return write_png(file, snapshot_picture(screen, height));
}

std::string screen_file_name(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = std::string("vortanex-") + stamp;
  std::string name = stem + ".png";
  // With the plain name and "-2" both taken, the loop tries each in turn and stops at "-3".
  for (int n = 2; std::filesystem::exists(name); ++n) name = stem + "-" + std::to_string(n) + ".png";
  return name;
}

}  // namespace vortanex
