// The snapshot read back with libpng: an 8-bit palette image whose palette
// is the screen's and whose pixel values are the colour numbers.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/snapshot_png.h"

namespace vortanex {
namespace {

struct DecodedPng {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;
};

DecodedPng read_png(const std::string& path) {
  DecodedPng out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return DecodedPng{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out.width, &out.height, &out.bit_depth, &out.colour_type, nullptr, nullptr, nullptr);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0) {
    for (int i = 0; i < entries; ++i) out.palette.push_back(Rgb{palette[i].red, palette[i].green, palette[i].blue});
  }
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (png_uint_32 y = 0; y < out.height; ++y) png_read_row(png, &out.pixels[y * out.width], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return out;
}

std::string scratch_file(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/vtx-snapshot-" + std::to_string(getpid()) + "-" + name;
}

TEST(SnapshotPng, ReadsBackAsTheFrameBufferAndPalette) {
  auto screen = std::make_unique<ScreenMemory>();
  screen->mode = 12;
  for (std::size_t i = 0; i < 16; ++i) {
    // Distinct, unsorted entries: a palette written out of order shows.
    screen->palette[i] = Rgb{static_cast<std::uint8_t>(255 - i * 7), static_cast<std::uint8_t>(i * 13),
                             static_cast<std::uint8_t>((i * 91) % 256)};
  }
  for (int y = 0; y < PIXEL_HEIGHT; ++y) {
    for (int x = 0; x < PIXEL_WIDTH; ++x) screen->pixel(x, y) = static_cast<std::uint8_t>((x * 3 + y * 5) % 16);
  }
  screen->pixel(0, 0) = 15;
  screen->pixel(639, 479) = 9;
  const std::string path = scratch_file("frame.png");
  ASSERT_EQ(write_snapshot_png(path, *screen), "");
  const DecodedPng png = read_png(path);
  std::remove(path.c_str());
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 480u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.palette, std::vector<Rgb>(screen->palette.begin(), screen->palette.end()));
  EXPECT_TRUE(png.pixels == std::vector<std::uint8_t>(screen->pixels.begin(), screen->pixels.end()));
}

TEST(SnapshotPng, AFileThatCannotBeMadeIsReported) {
  auto screen = std::make_unique<ScreenMemory>();
  EXPECT_NE(write_snapshot_png("/nonexistent-folder/frame.png", *screen), "");
}

}  // namespace
}  // namespace vortanex
