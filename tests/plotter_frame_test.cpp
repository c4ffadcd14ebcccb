// One frame of the orbit plotter on the graphics screen: where each star's
// dot lands in the field centred on star 1, which stars are left out, and
// the colours.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "console/screen_modes.h"
#include "console/text_console.h"
#include "numeric/runtime_error.h"
#include "runtime/line_check.h"
#include "sim/orbit_plotter.h"
#include "sim/program_lines.h"
#include "support/test_process.h"

namespace vortanex::testing {
namespace {

struct Dot {
  int x, y, colour;
  friend auto operator<=>(const Dot&, const Dot&) = default;
};

std::ostream& operator<<(std::ostream& out, const Dot& d) {
  return out << "(" << d.x << "," << d.y << " colour " << d.colour << ")";
}

struct Position {
  Real x, y;
};

class PlotterFrame : public ::testing::Test {
 protected:
  PlotterFrame() {
    console_startup(*test);
    set_screen_mode(*test, 12);
  }

  void place(const std::vector<Position>& stars) {
    StarTable& s = test->program.stars;
    for (std::size_t k = 0; k < stars.size(); ++k) {
      s.x[k] = stars[k].x;
      s.y[k] = stars[k].y;
    }
    test->program.run.n = static_cast<Real>(stars.size());
  }

  // plot_frame as the program calls it: as a subroutine.
  void frame() {
    call_subroutine(*test, 0);
    plot_frame(*test, test->program);
  }

  std::set<Dot> dots() const {
    std::set<Dot> found;
    const ScreenMemory& screen = test.process->machine.screen;
    for (int y = 0; y < PIXEL_HEIGHT; ++y) {
      for (int x = 0; x < PIXEL_WIDTH; ++x) {
        if (screen.pixel(x, y) != 0) found.insert(Dot{x, y, screen.pixel(x, y)});
      }
    }
    return found;
  }

  TestProcess test;
};

struct FrameCase {
  const char* name;
  std::vector<Position> stars;
  std::set<Dot> expected;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class PlotterFrameCases : public PlotterFrame, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(PlotterFrameCases, DrawsExactlyTheseDots) {
  place(GetParam().stars);
  frame();
  EXPECT_EQ(dots(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PlotterFrameCases,
    ::testing::Values(
        FrameCase{"single_star_at_origin", {{0, 0}}, {{320, 239, 1}}},
        FrameCase{"field_corners", {{0, 0}, {8, 6}, {-8, -6}}, {{320, 239, 1}, {639, 0, 2}, {0, 479, 3}}},
        FrameCase{"right_edge_still_drawn", {{0, 0}, {8.0125f, 0}}, {{320, 239, 1}, {639, 239, 2}}},
        FrameCase{"just_past_right_edge", {{0, 0}, {8.0126f, 0}}, {{320, 239, 1}}},
        FrameCase{"bottom_edge_and_past_top", {{0, 0}, {0, -6.0125f}, {0, 6.013f}}, {{320, 239, 1}, {320, 479, 2}}},
        // The field follows star 1 wherever it is.
        FrameCase{"field_centred_on_star_one", {{3.5f, -2.25f}, {11.5f, -8.25f}}, {{320, 239, 1}, {639, 479, 2}}},
        // The bound is on a star's own coordinates, and inclusive.
        FrameCase{"bound_is_inclusive", {{1000, -1000}, {1000.0625f, -1000}, {1000, -1000.0625f}}, {{320, 239, 1}}},
        FrameCase{"far_star_close_to_star_one_not_drawn", {{999.9375f, 0}, {1000.0625f, 0}}, {{320, 239, 1}}},
        FrameCase{"star_one_out_of_bound_still_centres", {{0, 1000.5f}, {8, 1000}}, {{639, 259, 2}}},
        // A column beyond the 16-bit range wraps into the picture.
        FrameCase{"wrapped_column_lands_inside", {{-800, 0}, {842, 0}}, {{320, 239, 1}, {361, 239, 2}}},
        // A later star's dot replaces an earlier one's.
        FrameCase{"later_star_wins_a_shared_pixel", {{0, 0}, {0, 0}}, {{320, 239, 2}}},
        FrameCase{"no_stars", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotterFrame, EveryStarInItsOwnColour) {
  std::vector<Position> stars{{0, 0}};
  for (int k = 2; k <= 15; ++k) stars.push_back({static_cast<Real>(k - 8), 3});
  place(stars);
  frame();

  // Columns of x = -6 .. 7 in the field centred on the origin, all on row 120.
  const int columns[] = {80, 120, 160, 200, 240, 280, 320, 359, 399, 439, 479, 519, 559, 599};
  std::set<Dot> expected{{320, 239, 1}};
  for (int k = 2; k <= 15; ++k) expected.insert(Dot{columns[k - 2], 120, k});
  EXPECT_EQ(dots(), expected);
}

TEST_F(PlotterFrame, NoStarsLeaveTheWindowUnset) {
  place({});
  frame();
  EXPECT_FALSE(test->graphics.window_active);
  EXPECT_EQ(test->subroutines.nesting, 0);  // the subroutine returned
}

TEST_F(PlotterFrame, FramesAccumulate) {
  place({{0, 0}, {1, 0}});
  frame();
  test->program.stars.x[1] = 2;
  frame();
  EXPECT_EQ(dots(), (std::set<Dot>{{320, 239, 1}, {359, 239, 2}, {399, 239, 2}}));
}

TEST_F(PlotterFrame, MappedPositionBeyondThirtyTwoBitsIsOverflow) {
  // Star 1, far outside the bound, still centres the field; star 2's
  // column is then out of range for a 32-bit integer.
  place({{6e7f, 0}, {0, 0}});
  try {
    frame();
    FAIL() << "no run-time error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(normalize_message_number(error.number), normalize_message_number(error::OVERFLOW));
    EXPECT_EQ(test->run.current_statement, position_of(Statement::plot_dot));
  }
}

}  // namespace
}  // namespace vortanex::testing
