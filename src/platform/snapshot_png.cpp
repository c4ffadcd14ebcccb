#include "platform/snapshot_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <filesystem>
#include <memory>

#include "platform/replacement_file.h"

namespace vortanex {
namespace {

extern "C" void write_to_replacement(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<ReplacementFile*>(png_get_io_ptr(png));
  if (!file->write({data, length})) png_error(png, "write failed");
}

extern "C" void flush_nothing(png_structp) {}

// The failure is told by the caller, once: libpng itself says nothing.
extern "C" void fail_quietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void ignore_warning(png_structp, png_const_charp) {}

// libpng reports failures by longjmp to the point set here; nothing with a
// destructor lives between the setjmp and the writes.
bool write_png(ReplacementFile& file, const ScreenMemory& screen, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail_quietly, ignore_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, write_to_replacement, flush_nothing);
  png_set_IHDR(png, info, PIXEL_WIDTH, static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (std::size_t i = 0; i < 16; ++i) {
    palette[i] = png_color{screen.palette[i].red, screen.palette[i].green, screen.palette[i].blue};
  }
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, &screen.pixels[static_cast<std::size_t>(y) * PIXEL_WIDTH]);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_snapshot_png(const std::string& path, const ScreenMemory& screen, int height) {
  height = std::clamp(height, 1, PIXEL_HEIGHT);
  std::string error;
  const std::unique_ptr<ReplacementFile> file = ReplacementFile::open(path, error);
  if (!file) return error;
  if (!write_png(*file, screen, height)) {
    const std::string why = file->error().empty() ? "the PNG could not be made" : file->error();
    file->abandon();
    return why;
  }
  return file->commit();
}

std::string screen_file_name(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = std::string("vortanex-") + stamp;
  std::string name = stem + ".png";
  for (int n = 2; std::filesystem::exists(name); ++n) name = stem + "-" + std::to_string(n) + ".png";
  return name;
}

}  // namespace vortanex
