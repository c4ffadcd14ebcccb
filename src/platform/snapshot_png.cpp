#include "platform/snapshot_png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vortanex {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports failures by longjmp to the point set here; nothing with a
// destructor lives between the setjmp and the writes.
bool write_png(std::FILE* file, const ScreenMemory& screen) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, PIXEL_WIDTH, PIXEL_HEIGHT, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (std::size_t i = 0; i < 16; ++i) {
    palette[i] = png_color{screen.palette[i].red, screen.palette[i].green, screen.palette[i].blue};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < PIXEL_HEIGHT; ++y) {
    png_write_row(png, &screen.pixels[static_cast<std::size_t>(y) * PIXEL_WIDTH]);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_snapshot_png(const std::string& path, const ScreenMemory& screen) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return std::strerror(errno);
  if (!write_png(file.get(), screen)) return "the PNG could not be written";
  if (std::fflush(file.get()) != 0) return std::strerror(errno);
  if (std::fclose(file.release()) != 0) return std::strerror(errno);
  return {};
}

}  // namespace vortanex
