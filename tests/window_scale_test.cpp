// The window's scale, span / (high - low) in extended precision kept as a
// double (window_scale, console/graphics.h), certified in double
// (double_rounded_quotient, numeric/certified_store.h), against the exact
// evaluation on every arithmetic: quotients built to lie on both sides of
// the half-way points between doubles, a little nearer and a little
// farther than the bound, widths of both signs, exact and inexact double
// widths, zero widths (the faults), and random operands. Where each
// operand lies against the half-way point is worked out here from integers
// alone; the table must hold quotients that a double division alone gets
// wrong, some of them beyond half the bound, so that a halved bound, a
// residual without its product's error, or a width taken without its
// exactness test certifies a wrong scale (each of those planted mistakes is
// tried here). Then the window as the guarded frame works it out
// (world_window, with and without the current window's scales) against
// set_world_window.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/graphics.h"
#include "console/screen_modes.h"
#include "numeric/arithmetic_choice.h"
#include "numeric/certified_store.h"
#include "numeric/floating_point.h"
#include "numeric/real.h"
#include "runtime/runtime.h"
#include "support/number_types.h"
#include "support/test_process.h"

namespace vortanex {
namespace {

// The scale as the program states it, written here a second time.
template <typename N>
double exact_scale(std::int16_t span, double low, double high) {
  return round_to_double(N(static_cast<double>(span)) / (N(high) - N(low)));
}

struct Scale {
  std::uint64_t bits = 0;
  std::optional<MessageNumber> fault;
  bool operator==(const Scale&) const = default;
};

template <typename F>
Scale scale_of(F&& evaluate) {
  Scale result;
  double value = 0;
  if (const auto caught = under_local_handler([&] { value = evaluate(); })) {
    result.fault = caught->number;
  } else {
    result.bits = std::bit_cast<std::uint64_t>(value);
  }
  return result;
}

std::string describe(const Scale& s) {
  if (s.fault) return "fault " + std::to_string(*s.fault);
  char text[64];
  std::snprintf(text, sizeof text, "%a", std::bit_cast<double>(s.bits));
  return text;
}

// Where span / width lies against the half-way point between the two
// doubles around it, from integers alone: the signed distance of |span /
// width| from the half-way point of the 53-bit cell it lies in, in units of
// half the 64th bit of its binade (2^(E - 64) for a quotient in [2^E,
// 2^(E+1))), positive above the point. The extended quotient can round onto
// the point only within one unit of it.
double midpoint_distance(std::int16_t span, double width) {
  __extension__ typedef unsigned __int128 Wide;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(width), &exponent);
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // 53 bits
  const auto numerator = static_cast<std::uint64_t>(std::abs(static_cast<int>(span)));
  // T = floor(numerator 2^k / significand) in [2^72, 2^73): its top 53 bits
  // are the double cell, bit 19 the half-way point, 2^8 of it half a unit
  // of the 64th bit.
  int k = 72 + 53 - std::bit_width(numerator);
  Wide quotient = (Wide{numerator} << k) / significand;
  if (quotient < (Wide{1} << 72)) quotient = (Wide{numerator} << ++k) / significand;
  const Wide remainder = (Wide{numerator} << k) - quotient * significand;
  const Wide half_way = ((quotient >> 20) << 20) + (Wide{1} << 19);
  const auto offset = static_cast<double>(static_cast<std::int64_t>(quotient - half_way));
  return (offset + static_cast<double>(static_cast<std::uint64_t>(remainder)) / static_cast<double>(significand)) /
         256;
}

// The certification with a planted mistake, as a test of the table: each
// must certify a wrong scale for some operand of it.
enum class Mutant { none, halved_bound, no_product_error };
bool certified_as(Mutant mutant, double s, double d, double& q) {
  if (mutant == Mutant::none) return double_rounded_quotient(s, d, q);
  q = s / d;
  const double product = q * d;
  const double residual =
      (s - product) - (mutant == Mutant::no_product_error ? 0.0 : certified::product_error(q, d, product));
  const double power = std::bit_cast<double>(std::bit_cast<std::uint64_t>(q) & 0x7FF0000000000000u);
  const double margin = mutant == Mutant::halved_bound ? certified::DOUBLE_UNIT - certified::QUOTIENT_BOUND / 2
                                                       : certified::HALF_GAP_LESS_BOUND;
  return residual == 0 || std::fabs(residual) < std::fabs(d) * (power * margin);
}

struct NearHalfWay {
  std::int16_t span;
  double width;     // positive
  double distance;  // midpoint_distance
};

// Quotients within four units of a half-way point, of every span a
// viewport can have at its ends and some between, widths from 2^-10 to
// 2^23: about one random width in 2^9 comes that near.
std::vector<NearHalfWay> near_half_way_points() {
  std::mt19937_64 random(0x5CA1Eu);
  std::vector<NearHalfWay> found;
  for (const std::int16_t span : {1, 3, 7, 10, 100, 319, 479, 639, 1000, 4095, 32767}) {
    for (int trial = 0; trial < 1 << 16; ++trial) {
      const std::uint64_t significand = (std::uint64_t{1} << 52) | (random() >> 12);
      const int scale = -62 + static_cast<int>(random() % 33);
      const double width = std::ldexp(static_cast<double>(significand), scale);
      const double distance = midpoint_distance(span, width);
      if (std::fabs(distance) < 4) found.push_back({span, width, distance});
    }
  }
  return found;
}

template <typename N>
class WindowScale : public ::testing::Test {
 protected:
  void SetUp() override {
    NumericState numeric;
    reset_floating_point(numeric);
  }

  // window_scale and the certification against the exact evaluation.
  void compare(std::int16_t span, double low, double high) {
    const Scale exact = scale_of([&] { return exact_scale<N>(span, low, high); });
    const Scale scale = scale_of([&] { return window_scale<N>(span, low, high); });
    ++compared;
    if (scale != exact && ++mismatches <= 10) {
      ADD_FAILURE() << "window_scale(" << span << ", " << low << " [" << std::hexfloat << low << "], " << high
                    << " [" << high << "]" << std::defaultfloat << "): " << describe(scale) << ", exact "
                    << describe(exact);
    }
    const double width = high - low;
    double q = 0;
    if (sum_is_exact(high, -low, width) && double_rounded_quotient(span, width, q)) {
      ++certified;
      if (exact.fault || std::bit_cast<std::uint64_t>(q) != exact.bits) {
        if (++mismatches <= 10) {
          ADD_FAILURE() << "certified " << std::hexfloat << q << " for " << span << " / " << width;
        }
      }
    }
  }

  std::uint64_t compared = 0, certified = 0, mismatches = 0;
};

using Arithmetics = testing::HostNumberTypes;
TYPED_TEST_SUITE(WindowScale, Arithmetics);

TYPED_TEST(WindowScale, IsTheExactScaleNearHalfWayPointsBetweenDoubles) {
  using N = TypeParam;
  const std::vector<NearHalfWay> table = near_half_way_points();
  ASSERT_GT(table.size(), 1000u);
  // Of the quotients a double division alone gets wrong: the farthest from
  // its half-way point (in units of the bound), and how many lie beyond
  // half the bound. Of those it certifies: the nearest.
  double farthest_wrong = 0, nearest_certified = 100;
  std::uint64_t wrong = 0, wrong_beyond_half = 0;
  std::uint64_t caught_halved = 0, caught_no_product_error = 0;
  for (const NearHalfWay& n : table) {
    const double exponent_edge = std::ldexp(1.0, std::ilogb(n.width) + 1);  // 2^(E+1) for a width in [2^E, 2^(E+1))
    // The width from 0, from the left (negative), and as a difference of
    // two doubles that is exact but not trivial; both signs of the span.
    for (const std::int16_t span : {n.span, static_cast<std::int16_t>(-n.span)}) {
      this->compare(span, 0, n.width);
      this->compare(span, n.width, 0);
      this->compare(span, -exponent_edge, n.width - exponent_edge);
      this->compare(span, n.width - exponent_edge, -exponent_edge);
    }
    const double exact = exact_scale<N>(n.span, 0, n.width);
    const double once = static_cast<double>(n.span) / n.width;
    double q = 0;
    const bool certain = double_rounded_quotient(n.span, n.width, q);
    // (Below a power of two the half-way point rounds to it: certified at
    // any distance, which is not the bound's.)
    const bool power_of_two = (std::bit_cast<std::uint64_t>(q) & 0x000FFFFFFFFFFFFFu) == 0;
    if (certain && !power_of_two) nearest_certified = std::min(nearest_certified, std::fabs(n.distance));
    if (once != exact) {
      ++wrong;
      EXPECT_FALSE(certain) << n.span << " / " << std::hexfloat << n.width;
      farthest_wrong = std::max(farthest_wrong, std::fabs(n.distance));
      wrong_beyond_half += std::fabs(n.distance) > 0.5;
      caught_halved += certified_as(Mutant::halved_bound, n.span, n.width, q);
      caught_no_product_error += certified_as(Mutant::no_product_error, n.span, n.width, q);
    }
  }
  EXPECT_EQ(this->mismatches, 0u);
  EXPECT_GT(this->certified, this->compared / 2);
  // Double rounding goes wrong only where the extended quotient falls on
  // the half-way point, within one unit (the bound) of it; some of those
  // lie beyond half a unit, so that a halved bound certifies them wrongly.
  EXPECT_GT(wrong, 10u) << "the table has quotients a double division alone gets wrong";
  EXPECT_LE(farthest_wrong, 1.0);
  EXPECT_GT(wrong_beyond_half, 0u);
  EXPECT_GT(caught_halved, 0u) << "a halved bound is caught";
  EXPECT_GT(caught_no_product_error, 0u) << "a residual without the product's error is caught";
  // And the margin is not much wider than the bound: some quotients are
  // certified less than twice the bound from a half-way point.
  EXPECT_LT(nearest_certified, 2.0);
  EXPECT_GT(nearest_certified, 1.0);
}

// Widths that the double difference rounds, where the extended one is
// exact: the certification must not take the double's (a planted removal
// of the exactness test is caught).
TYPED_TEST(WindowScale, IsTheExactScaleWhereTheDoubleWidthIsRounded) {
  using N = TypeParam;
  std::mt19937_64 random(0x1DE7u);
  std::uint64_t rounded_width = 0, once_wrong = 0;
  for (int k = 0; k < 20000; ++k) {
    const double high = std::ldexp(static_cast<double>((std::uint64_t{1} << 52) | (random() >> 12)), -52);  // [1, 2)
    const double low = -std::ldexp(static_cast<double>(1 + random() % (1u << 10)), -62);  // exact in 64 bits
    const auto span = static_cast<std::int16_t>(1 + random() % 32767);
    this->compare(span, low, high);
    this->compare(span, high, low);
    const double width = high - low;
    if (sum_is_exact(high, -low, width)) continue;
    ++rounded_width;
    double q = 0;
    once_wrong += double_rounded_quotient(span, width, q) && q != exact_scale<N>(span, low, high);
  }
  EXPECT_EQ(this->mismatches, 0u);
  EXPECT_GT(rounded_width, 10000u);
  EXPECT_GT(once_wrong, 0u) << "the double width alone gives wrong scales";
}

// A zero width faults as the exact division does: "Division by zero", or
// for a zero span "Overflow" (zero over zero).
TYPED_TEST(WindowScale, AZeroWidthFaults) {
  for (const double edge : {0.0, -0.0, 1.5, -8.0, 0x1p-149, 1e30}) {
    for (const std::int16_t span : {639, 1, -1, 0}) {
      this->compare(span, edge, edge);
      const Scale s = scale_of([&] { return window_scale<TypeParam>(span, edge, edge); });
      ASSERT_TRUE(s.fault.has_value());
      EXPECT_EQ(*s.fault, span == 0 ? error::OVERFLOW : error::DIVISION_BY_ZERO);
    }
  }
  this->compare(639, 0.0, -0.0);
  EXPECT_EQ(this->mismatches, 0u);
}

// The corners: zero spans (a zero of the quotient's sign), exact
// quotients, widths at the ends of the range and beyond the certified one,
// a width that overflows in double, and random windows of Reals and of
// doubles.
TYPED_TEST(WindowScale, IsTheExactScaleInTheCornersAndOnRandomWindows) {
  for (const std::int16_t span : {0, 639, 479, -1, 32767, -32768}) {
    for (const double width : {16.0, 12.0, 1.0, 3.0, 0x1p-1074, 0x1p-1000, 0x1p-401, 0x1p-399, 0x1p399, 0x1p401,
                               0x1p1000, std::numeric_limits<double>::max()}) {
      this->compare(span, 0, width);
      this->compare(span, width, 0);
      this->compare(span, -width / 2, width / 2);
    }
    this->compare(span, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    this->compare(span, -static_cast<double>(std::numeric_limits<Real>::max()), std::numeric_limits<Real>::max());
  }
  std::mt19937_64 random(0x71A6u);
  const auto real = [&] {
    const auto bits = static_cast<std::uint32_t>(random());
    const Real value = std::bit_cast<Real>(bits);
    return std::isfinite(value) ? static_cast<double>(value) : 1.0;
  };
  const auto moderate = [&] {
    return std::ldexp(static_cast<double>(random() >> 11), -73 + static_cast<int>(random() % 40));
  };
  for (int k = 0; k < 100000; ++k) {
    const auto span = static_cast<std::int16_t>(random());
    this->compare(span, real(), real());
    const double reference = moderate() - moderate();
    this->compare(span, static_cast<Real>(reference - 8), static_cast<Real>(reference + 8));
    this->compare(span, moderate(), -moderate());
  }
  EXPECT_EQ(this->mismatches, 0u);
  EXPECT_GT(this->certified, this->compared / 4);
}

// world_window against set_world_window: the same edges and scales, or
// the same refusal; and with a current window given, the same again, its
// scales taken where its spans and widths are the window's.
TYPED_TEST(WindowScale, WorldWindowIsWhatSetWorldWindowKeeps) {
  using N = TypeParam;
  testing::TestProcess test;
  Process& process = *test;
  console_startup(process);
  set_screen_mode(process, 12);
  std::mt19937_64 random(0x3D7u);
  const auto edge = [&] {
    const int kind = static_cast<int>(random() % 4);
    if (kind == 0) return static_cast<Real>(static_cast<int>(random() % 17) - 8);
    return static_cast<Real>(std::ldexp(static_cast<double>(random() >> 40), -20) - 2048);
  };
  std::uint64_t taken = 0;
  for (int k = 0; k < 20000; ++k) {
    const GraphicsState before = process.graphics;
    const std::int16_t right = k % 7 == 0 ? static_cast<std::int16_t>(1 + random() % 639) : std::int16_t{639};
    const std::int16_t bottom = k % 11 == 0 ? static_cast<std::int16_t>(1 + random() % 479) : std::int16_t{479};
    Real x1 = edge(), y1 = edge(), x2 = edge(), y2 = edge();
    if (k % 3 == 0) {  // the widths of the window before, elsewhere
      x2 = static_cast<Real>(x1 + (before.x2 - before.x1));
      y2 = static_cast<Real>(y1 + (before.y2 - before.y1));
    }
    if (k % 13 == 0) x2 = x1;
    WorldWindow alone, with_current;
    const bool sound = world_window<N>(right, bottom, x1, y1, x2, y2, alone);
    const bool sound_too = world_window<N>(right, bottom, x1, y1, x2, y2, with_current, &before);
    set_viewport<N>(process, 0, 0, right, bottom);
    const auto fault = under_local_handler([&] { set_world_window<N>(process, x1, y1, x2, y2); });
    const std::string where = "window " + std::to_string(k);
    ASSERT_EQ(sound, !fault.has_value()) << where;
    ASSERT_EQ(sound, sound_too) << where;
    if (!sound) {
      EXPECT_EQ(fault->number, error::ILLEGAL_FUNCTION_CALL) << where;
      set_world_window<N>(process, -8, -6, 8, 6);
      continue;
    }
    const GraphicsState& g = process.graphics;
    for (const WorldWindow& w : {alone, with_current}) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(w.x1), std::bit_cast<std::uint64_t>(g.x1)) << where;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(w.x2), std::bit_cast<std::uint64_t>(g.x2)) << where;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(w.y1), std::bit_cast<std::uint64_t>(g.y1)) << where;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(w.y2), std::bit_cast<std::uint64_t>(g.y2)) << where;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(w.sx), std::bit_cast<std::uint64_t>(g.sx)) << where;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(w.sy), std::bit_cast<std::uint64_t>(g.sy)) << where;
      EXPECT_EQ(w.span_x, g.span_x) << where;
      EXPECT_EQ(w.span_y, g.span_y) << where;
    }
    taken += before.window_active && before.span_x == right && before.x2 - before.x1 == g.x2 - g.x1;
  }
  EXPECT_GT(taken, 1000u) << "the current window's scales were taken";
}

// A current window of the same double width whose extended width is not
// the same: its scale is not taken. (Edges far apart in size give a width
// that double rounds and the extended format holds.)
TYPED_TEST(WindowScale, TheCurrentScaleIsTakenOnlyForTheSameExactWidth) {
  using N = TypeParam;
  testing::TestProcess test;
  Process& process = *test;
  console_startup(process);
  set_screen_mode(process, 12);
  std::mt19937_64 random(0x5A3Eu);
  std::uint64_t differs = 0;
  for (int k = 0; k < 20000; ++k) {
    const Real right = static_cast<Real>(1 + random() % 64);
    const int below = 70 + static_cast<int>(random() % 20);
    const auto tiny = static_cast<Real>(std::ldexp(static_cast<double>(1 + (random() >> 41)), -below));
    set_world_window<N>(process, 0, 0, right, right);
    const GraphicsState current = process.graphics;
    WorldWindow alone, with_current;
    ASSERT_TRUE(world_window<N>(639, 479, -tiny, -tiny, right, right, alone));
    ASSERT_TRUE(world_window<N>(639, 479, -tiny, -tiny, right, right, with_current, &current));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(alone.sx), std::bit_cast<std::uint64_t>(with_current.sx)) << k;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(alone.sy), std::bit_cast<std::uint64_t>(with_current.sy)) << k;
    differs += static_cast<double>(right) + tiny == right && alone.sx != current.sx;
  }
  EXPECT_GT(differs, 0u) << "some of the same double width have another scale";
}

}  // namespace
}  // namespace vortanex
