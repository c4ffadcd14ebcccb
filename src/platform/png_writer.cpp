/*
 * Encodes a picture as an 8-bit PNG through libpng, one row at a time, into a ReplacementFile. The
 * path overload opens the file and hands it to the other, which sizes the row buffer and runs
 * write_rows. The file is committed only after the whole PNG has been written; on failure it is
 * abandoned and the reason returned.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <vector>

#include "platform/replacement_file.h"

namespace vortanex {
namespace {

extern "C" void write_to_replacement(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<ReplacementFile*>(png_get_io_ptr(png));
  // png_error does not return: it reaches fail_quietly, which jumps to the setjmp in write_rows.
  if (!file->write({data, length})) png_error(png, "write failed");
}

// Given a null flush function, libpng would use its own, which takes the io pointer for a FILE*.
extern "C" void flush_nothing(png_structp) {}

// The failure is told by the caller, once: libpng itself says nothing.
extern "C" void fail_quietly(png_structp png, png_const_charp) { png_longjmp(png, 1); }
extern "C" void ignore_warning(png_structp, png_const_charp) {}

// libpng reports failures by longjmp to the point set here; nothing with a
// destructor is made between the setjmp and the writes (the row is made
// before, and fill_row's own locals are gone before libpng is called).
bool write_rows(ReplacementFile& file, const PngPicture& picture, std::vector<std::uint8_t>& row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail_quietly, ignore_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Both pointers are set before setjmp and not changed after it, so they still hold when a later
  // failure lands here.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, write_to_replacement, flush_nothing);
  const bool with_palette = !picture.palette.empty();
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               with_palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (with_palette) {
    png_color palette[PNG_MAX_PALETTE_LENGTH];
    const std::size_t count = std::min<std::size_t>(picture.palette.size(), PNG_MAX_PALETTE_LENGTH);
    for (std::size_t i = 0; i < count; ++i) {
      palette[i] = png_color{picture.palette[i].red, picture.palette[i].green, picture.palette[i].blue};
    }
    // libpng copies the entries, so the array may end with this block. The palette must be set
    // before png_write_info writes it out.
    png_set_PLTE(png, info, palette, static_cast<int>(count));
  }
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    picture.fill_row(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_png(const std::string& path, const PngPicture& picture) {
  std::string error;
  const std::unique_ptr<ReplacementFile> file = ReplacementFile::open(path, error);
  return file ? write_png(*file, picture) : error;
}

std::string write_png(ReplacementFile& file, const PngPicture& picture) {
  // A width of 640 takes 640 bytes with a palette and 1920 without.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * (picture.palette.empty() ? 3 : 1));
  if (!write_rows(file, picture, row)) {
    const std::string why = file.error().empty() ? "the PNG could not be made" : file.error();
    file.abandon();
    return why;
  }
  return file.commit();
}

}  // namespace vortanex
