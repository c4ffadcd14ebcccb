#include "platform/window/picture_layout.h"

#include <gtest/gtest.h>

namespace vortanex {
namespace {

TEST(PictureLayout, WholeNumberScaleCentredWithBars) {
  struct Case {
    int width, height;
    PictureLayout expected;
  };
  const Case cases[] = {
      {640, 480, {1, {0, 0, 640, 480}}},
      {1280, 960, {2, {0, 0, 1280, 960}}},
      {1279, 960, {1, {319, 240, 640, 480}}},   // just short of 2x
      {1920, 1080, {2, {320, 60, 1280, 960}}},  // wide screen: bars left and right
      {1000, 2000, {1, {180, 760, 640, 480}}},  // tall window
      {2560, 1440, {3, {320, 0, 1920, 1440}}},
      {300, 200, {1, {-170, -140, 640, 480}}},  // smaller than the picture: still 1x, centred
      {0, 0, {1, {-320, -240, 640, 480}}},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_picture(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(PictureLayout, OpeningScaleLeavesRoomForTheFrame) {
  EXPECT_EQ(opening_scale(1920, 1080), 2);
  EXPECT_EQ(opening_scale(1280, 1024), 2);
  EXPECT_EQ(opening_scale(1280, 960), 1);  // 960 lines would leave no room for the title bar
  EXPECT_EQ(opening_scale(3840, 2160), 4);
  EXPECT_EQ(opening_scale(800, 600), 1);
  EXPECT_EQ(opening_scale(640, 400), 1);
}

}  // namespace
}  // namespace vortanex
