// The snapshot read back with libpng: an 8-bit palette image whose palette
// is the screen's and whose pixel values are the colour numbers.
#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/snapshot_png.h"
#include "support/files.h"
#include "support/png_image.h"

namespace vortanex {
namespace {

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
  const testing::TempDir dir("vtx-snapshot");
  const std::string path = dir.file("frame.png");
  ASSERT_EQ(write_snapshot_png(path, *screen), "");
  const testing::PaletteImage png = testing::read_png(path);
  EXPECT_EQ(png.width, PIXEL_WIDTH);
  EXPECT_EQ(png.height, PIXEL_HEIGHT);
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
