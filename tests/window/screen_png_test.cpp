/*
 * Writes pictures as PNG files and reads them back to see that the chosen area arrives pixel for
 * pixel. It also checks that a failed write is reported and that file names follow the time given
 * without repeating a name already in use. The tests keep their files in a temporary directory
 * held by the fixture.
 */
#include "platform/window/screen_png.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png_image.h"

namespace vortanex {
namespace {

namespace fs = std::filesystem;

class ScreenPng : public ::testing::Test {
 protected:
  testing::TempDir dir_{"vortanex-png"};
};

TEST_F(ScreenPng, WritesTheContentAreaUnscaled) {
  FrameImage image;
  image.content = {0, 40, 640, 400};
  image.argb[static_cast<std::size_t>(40 * 640 + 0)] = argb_of(255, 85, 85);      // first content pixel
  image.argb[static_cast<std::size_t>(439 * 640 + 639)] = argb_of(85, 255, 255);  // last content pixel
  image.argb[static_cast<std::size_t>(0)] = argb_of(1, 1, 1);                      // in the bar: not written
  const std::string path = dir_.file("shot.png");
  ASSERT_TRUE(write_picture_png(path, image, image.content));
  const testing::RgbImage png = testing::read_png_rgb(path);
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  EXPECT_EQ((std::vector<std::uint8_t>(png.rgb.begin(), png.rgb.begin() + 3)), (std::vector<std::uint8_t>{255, 85, 85}));
  EXPECT_EQ((std::vector<std::uint8_t>(png.rgb.end() - 3, png.rgb.end())), (std::vector<std::uint8_t>{85, 255, 255}));
}

TEST_F(ScreenPng, UnwritablePathIsReported) {
  FrameImage image;
  EXPECT_FALSE(write_picture_png(dir_.file("missing/shot.png"), image, image.content));
}

TEST_F(ScreenPng, FileNamesAreTimeStampedAndNeverOverwrite) {
  const fs::path before = fs::current_path();
  // The names carry no directory, so the search for a free one happens in the current directory.
  // That setting belongs to the whole process and is put back at the end.
  fs::current_path(dir_.path());
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so month 11 is December.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 22;
  when.tm_hour = 13;
  when.tm_min = 5;
  when.tm_sec = 9;
  // Lets mktime work out daylight saving time, so the hour stays 13 in local time.
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  const std::string first = screen_file_name(t);
  EXPECT_EQ(first, "vortanex-20261222-130509.png");
  // The second name differs only because this file now exists.
  testing::write_file(first, "x");
  const std::string second = screen_file_name(t);
  EXPECT_EQ(second, "vortanex-20261222-130509-2.png");
  fs::current_path(before);
}

}  // namespace
}  // namespace vortanex
