// Where world points land on the 640 x 480 picture: extended-precision
// products, rounding ties to even, 16-bit wrap-around and clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "console/graphics.h"
#include "console/screen_modes.h"
#include "app/process.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

using testing::TestProcess;

// Equality lets gtest compare optionals of it, and PrintTo, found by argument-dependent lookup,
// makes a failure show coordinates.
struct Pixel {
  int x, y;
  friend bool operator==(const Pixel&, const Pixel&) = default;
  friend void PrintTo(const Pixel& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }
};

// The only non-zero pixel of the picture, if exactly one.
std::optional<Pixel> only_dot(const ScreenMemory& screen) {
  // Blank and crowded pictures both give nullopt, so a case that expects no dot is checked with
  // picture_blank instead.
  std::optional<Pixel> found;
  for (int y = 0; y < PIXEL_HEIGHT; ++y) {
    for (int x = 0; x < PIXEL_WIDTH; ++x) {
      if (screen.pixel(x, y) == 0) continue;
      // A second non-zero pixel ends the search: a stray dot must fail the comparison even when
      // the right one is there too.
      if (found) return std::nullopt;
      found = Pixel{x, y};
    }
  }
  return found;
}

bool picture_blank(const ScreenMemory& screen) {
  return std::all_of(screen.pixels.begin(), screen.pixels.end(), [](std::uint8_t p) { return p == 0; });
}

struct Window {
  Real x1, y1, x2, y2;
};
// On the whole screen this gives 639 / 16 = 39.9375 columns and 479 / 12 = 39.9166... rows to a
// unit, the scales behind the case names.
constexpr Window FIELD{-8.0f, -6.0f, 8.0f, 6.0f};

struct Mapping {
  const char* name;
  Window window;
  Real x, y;
  std::optional<Pixel> dot;  // none: clipped
};

TEST(GraphicsMapping, PointsLandOnTheirPixels) {
  // The wrap comes before the clipping: 1650 * 39.9375 = 65896.875 rounds to 65897, and less 65536
  // that is column 361, on the picture. 40257 becomes -25279, which is off it.
  const Mapping cases[] = {
      {"centre rounds 319.5 to even and 239.49999 down", FIELD, 0.0f, 0.0f, Pixel{320, 239}},
      {"top right corner", FIELD, 8.0f, 6.0f, Pixel{639, 0}},
      {"bottom left corner", FIELD, -8.0f, -6.0f, Pixel{0, 479}},
      {"just inside the right edge", FIELD, 8.0125f, 0.0f, Pixel{639, 239}},
      {"column 640 is outside", FIELD, 8.0126f, 0.0f, std::nullopt},
      {"column -1 is outside", FIELD, -8.0126f, 0.0f, std::nullopt},
      {"just inside the bottom edge", FIELD, 0.0f, -6.0125f, Pixel{320, 479}},
      {"row 480 is outside", FIELD, 0.0f, -6.013f, std::nullopt},
      {"row -1 is outside", FIELD, 0.0f, 6.013f, std::nullopt},
      {"40257 wraps to -25279", FIELD, 1000.0f, 0.0f, std::nullopt},
      {"65897 wraps onto column 361", {-808.0f, -6.0f, -792.0f, 6.0f}, 842.0f, 0.0f, Pixel{361, 239}},
      {"-65258 wraps onto column 278", {792.0f, -6.0f, 808.0f, 6.0f}, -842.0f, 0.0f, Pixel{278, 239}},
      {"swapped corners are the same window", {8.0f, 6.0f, -8.0f, -6.0f}, 0.0f, 0.0f, Pixel{320, 239}},
  };
  for (const Mapping& c : cases) {
    // A fresh process for each case, because only_dot would count a dot left by the case before.
    TestProcess t;
    set_screen_mode(*t, 12);
    set_viewport(*t, 0, 0, 639, 479);
    set_world_window(*t, c.window.x1, c.window.y1, c.window.x2, c.window.y2);
    plot_point(*t, c.x, c.y, 9);
    if (c.dot) {
      EXPECT_EQ(only_dot(t.screen()), c.dot) << c.name;
      EXPECT_EQ(t.screen().pixel(c.dot->x, c.dot->y), 9) << c.name;
    } else {
      EXPECT_TRUE(picture_blank(t.screen())) << c.name;
    }
  }
}

TEST(GraphicsMapping, ScaleFactorsAreRoundedToDouble) {
  TestProcess t;
  set_screen_mode(*t, 12);
  set_world_window(*t, -8.0f, -6.0f, 8.0f, 6.0f);
  // 639 / 16 is exact in binary. 479 / 12 is not, so the sy literal is its nearest double, and a
  // scale rounded to single precision would fail the comparison.
  EXPECT_EQ(t->graphics.sx, 39.9375);
  EXPECT_EQ(t->graphics.sy, 39.916666666666664);
}

TEST(GraphicsMapping, ACoordinateBeyondThirtyTwoBitsIsOverflow) {
  TestProcess t;
  set_screen_mode(*t, 12);
  set_viewport(*t, 0, 0, 639, 479);
  // The window is 16 units wide but 60 million from the origin: x = 0 maps to -59999992 * 39.9375,
  // about -2.4e9, below -2^31. The conversion faults instead of wrapping to 16 bits.
  set_world_window(*t, 59999992.0f, -6.0f, 60000008.0f, 6.0f);
  const auto error = under_local_handler([&] { plot_point(*t, 0.0f, 0.0f, 1); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, error::OVERFLOW);
  EXPECT_TRUE(picture_blank(t.screen()));
}

TEST(GraphicsMapping, ColourIsTheLowByteCappedAtFifteen) {
  struct Case {
    std::int16_t colour;
    std::uint8_t drawn;
  };
  // 300 has the low byte 44, capped to 15; -1 has 255, also 15. 256 has 0 and follows a 15 on the
  // same pixel, so the zero read back shows that colour 0 is drawn.
  const Case cases[] = {{300, 15}, {256, 0}, {15, 15}, {16, 15}, {1, 1}, {-1, 15}, {0x0107, 7}};
  TestProcess t;
  set_screen_mode(*t, 12);
  set_world_window(*t, -8.0f, -6.0f, 8.0f, 6.0f);
  for (const Case& c : cases) {
    plot_point(*t, 0.0f, 0.0f, c.colour);
    EXPECT_EQ(t.screen().pixel(320, 239), c.drawn) << c.colour;
  }
}

TEST(GraphicsMapping, AViewportMovesTheOriginAndClips) {
  TestProcess t;
  set_screen_mode(*t, 12);
  set_world_window(*t, -8.0f, -6.0f, 8.0f, 6.0f);
  // The active window stays and takes the new spans: 100 / 16 and 50 / 12.
  set_viewport(*t, 200, 150, 100, 100);
  EXPECT_TRUE(t->graphics.window_active);
  EXPECT_EQ(t->graphics.sx, 6.25);
  plot_point(*t, -8.0f, 6.0f, 4);
  plot_point(*t, 8.0f, -6.0f, 5);
  plot_point(*t, 9.0f, 0.0f, 6);  // right of the viewport
  EXPECT_EQ(t.screen().pixel(100, 100), 4);
  EXPECT_EQ(t.screen().pixel(200, 150), 5);
  // x = 9 maps to column 100 + 17 * 6.25, about 206: past the viewport's right edge at 200 but
  // well inside the picture, so it is the viewport that clips.
  EXPECT_EQ(std::count(t.screen().pixels.begin(), t.screen().pixels.end(), 6), 0);
}

TEST(GraphicsMapping, ViewportAndWindowFaults) {
  struct Case {
    const char* name;
    std::int16_t x1, y1, x2, y2;
    bool valid;
  };
  const Case viewports[] = {
      {"whole screen", 0, 0, 639, 479, true}, {"x beyond 639", 0, 0, 640, 479, false},
      {"y beyond 479", 0, 0, 639, 480, false}, {"equal x", 5, 0, 5, 479, false},
      {"equal y", 0, 7, 639, 7, false},       {"negative is large", -1, 0, 639, 479, false},
      {"corners in either order", 639, 479, 0, 0, true},
  };
  for (const Case& c : viewports) {
    TestProcess t;
    set_screen_mode(*t, 12);
    const auto error = under_local_handler([&] { set_viewport(*t, c.x1, c.y1, c.x2, c.y2); });
    EXPECT_EQ(error.has_value(), !c.valid) << c.name;
    if (error) {
      EXPECT_EQ(error->number, error::ILLEGAL_FUNCTION_CALL) << c.name;
    }
    // Holds for every case: a refused call keeps the full viewport of mode 12, and both valid ones
    // ask for that same rectangle.
    EXPECT_EQ(t->graphics.right, 639) << c.name;
    EXPECT_EQ(t->graphics.bottom, 479) << c.name;
  }
  TestProcess t;
  set_screen_mode(*t, 12);
  // A valid window first, so that the inactive flag below can only come from the failed call.
  set_world_window(*t, -8.0f, -6.0f, 8.0f, 6.0f);
  const auto equal = under_local_handler([&] { set_world_window(*t, 1.0f, -6.0f, 1.0f, 6.0f); });
  ASSERT_TRUE(equal);
  EXPECT_EQ(equal->number, error::ILLEGAL_FUNCTION_CALL);
  EXPECT_FALSE(t->graphics.window_active) << "a failed window leaves none active";
}

TEST(GraphicsMapping, DrawingInTextModeIsIllegal) {
  TestProcess t;
  const auto viewport = under_local_handler([&] { set_viewport(*t, 0, 0, 639, 479); });
  const auto window = under_local_handler([&] { set_world_window(*t, -8.0f, -6.0f, 8.0f, 6.0f); });
  const auto point = under_local_handler([&] { plot_point(*t, 0.0f, 0.0f, 1); });
  for (const auto& error : {viewport, window, point}) {
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, error::ILLEGAL_FUNCTION_CALL);
  }
}

}  // namespace
}  // namespace vortanex
