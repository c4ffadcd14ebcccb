/*
 * Decodes PNG files in two ways. read_png goes through libpng's row interface and keeps palette
 * indices, while read_png_rgb uses the simplified interface, which converts to RGB.
 */
#include "support/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace vortanex::testing {

PaletteImage read_png(const std::string& path) {
  PaletteImage image;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return image;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a nonzero value, which leads to the else
  // branch; both paths then reach the clean-up below.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.colour_type = png_get_color_type(png, info);
    image.bit_depth = png_get_bit_depth(png, info);
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) != 0) {
      for (int k = 0; k < count; ++k) image.palette.push_back({entries[k].red, entries[k].green, entries[k].blue});
    }
    // Spreads pixels of 1, 2 or 4 bits to a byte each. It must come before png_read_update_info so
    // that the stride counts the spread row: ten 4-bit pixels take 10 bytes, not 5.
    if (image.bit_depth < 8) png_set_packing(png);
    png_read_update_info(png, info);
    const std::size_t stride = png_get_rowbytes(png, info);
    image.pixels.resize(stride * static_cast<std::size_t>(image.height));
    std::vector<png_bytep> rows;
    // The row pointers point into pixels, which must not be resized from here on.
    for (int y = 0; y < image.height; ++y) rows.push_back(image.pixels.data() + stride * static_cast<std::size_t>(y));
    png_read_image(png, rows.data());
  } else {
    image = PaletteImage{};
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return image;
}

RgbImage read_png_rgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbImage out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  // PNG_IMAGE_SIZE depends on the format, so this comes first; a 3 x 2 image then needs 18 bytes.
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

}  // namespace vortanex::testing
