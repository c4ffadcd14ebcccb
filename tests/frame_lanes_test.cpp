// The guarded frame's pixel mapping (sim/frame_lanes.h) against the exact
// mapping of plot_point on every arithmetic: offsets built to lie just
// beside a half-integer (the scale chosen so that the exact offset misses
// k + 1/2 by about one rounding), with differences that are exact in
// double and differences that are not, in lanes and one coordinate at a
// time, up to and beyond the lanes' 2^15 and 32 bits ("Overflow"). The
// table must hold offsets that the double mapping alone rounds to the
// wrong integer, and a certification without the bound, or with half of
// it, must take some of them (tried here); on the x87 unit the bound
// itself: |double offset - extended offset| <= B for every offset, and
// beyond B / 2 for some.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "numeric/arithmetic_choice.h"
#include "numeric/floating_point.h"
#include "numeric/real.h"
#include "sim/frame_lanes.h"
#include "support/number_types.h"

namespace vortanex {
namespace {

using namespace frame_lanes;
// (The lanes' helpers are inline: GCC's note on passing 32-byte vectors
// without AVX concerns no call.)
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

// A coordinate's mapping: the window's edge, its scale, the Real mapped.
struct Coordinate {
  Real value;
  double edge, scale;
};

// The exact rounded offset, or its fault.
template <typename N>
std::optional<std::int32_t> exact_offset(const Coordinate& c) {
  std::int32_t rounded = 0;
  if (under_local_handler([&] { rounded = real_to_integer32(window_offset<N>(c.value, c.edge, c.scale)); })) {
    return std::nullopt;
  }
  return rounded;
}

// Offsets just beside k + 1/2: a Real, an edge (a Real near it, or any
// double, whose difference double does not always hold), and the scale
// that takes the exact difference nearest k + 1/2, and its neighbours.
std::vector<Coordinate> beside_half_integers(std::uint64_t seed, double largest) {
  std::mt19937_64 random(seed);
  std::vector<Coordinate> found;
  for (int k = 0; k < 60000; ++k) {
    const double size = std::ldexp(1.0, static_cast<int>(random() % 64) - 40);
    const auto value = static_cast<Real>(std::ldexp(static_cast<double>(random() >> 11), -53) * 2000 - 1000);
    double edge;
    switch (random() % 3) {
      case 0: edge = static_cast<Real>(value - size * static_cast<double>(random() % 1000)); break;
      case 1: edge = value - std::ldexp(static_cast<double>(random() >> 11), -53) * size * 16; break;
      default: edge = -std::ldexp(static_cast<double>(random() >> 11), -53) * 1e6; break;
    }
    const double target =
        std::floor(std::ldexp(static_cast<double>(random() >> 11), -53) * largest) + 0.5;
    const SoftwareNumber difference = SoftwareNumber(value) - SoftwareNumber(edge);
    if (round_to_double(difference) == 0) continue;
    const double scale = round_to_double(SoftwareNumber(target) / difference);
    for (const double s : {scale, std::nextafter(scale, 0.0), std::nextafter(scale, 2 * scale)}) {
      found.push_back({value, edge, s});
      found.push_back({value, edge, -s});
    }
  }
  return found;
}

// The double offset and its nearest integer, as the lanes take them.
double double_offset(const Coordinate& c) { return (static_cast<double>(c.value) - c.edge) * c.scale; }

template <typename N>
class FrameLanes : public ::testing::Test {
 protected:
  void SetUp() override {
    NumericState numeric;
    reset_floating_point(numeric);
  }
};

using Arithmetics = testing::HostNumberTypes;
TYPED_TEST_SUITE(FrameLanes, Arithmetics);

// near_pixel in lanes of two and of four: where it certifies, the exact
// mapping gives its integer.
template <typename N, typename L>
void near_pixel_beside_half_integers() {
  using Doubles = typename L::Doubles;
  using Masks = typename L::Masks;
  const std::vector<Coordinate> table = beside_half_integers(0xF1A7u, 40000);
  std::uint64_t certified = 0, mismatches = 0, once_wrong = 0, caught_without_bound = 0, caught_halved = 0;
  for (std::size_t first = 0; first + L::WIDTH <= table.size(); first += L::WIDTH) {
    Doubles value, edge, scale, nearest;
    for (int i = 0; i < L::WIDTH; ++i) {
      value[i] = table[first + i].value;
      edge[i] = table[first + i].edge;
      scale[i] = table[first + i].scale;
    }
    Masks certain;
    near_pixel<L>(value, edge, scale, nearest, certain);
    for (int i = 0; i < L::WIDTH; ++i) {
      const Coordinate& c = table[first + i];
      const std::optional<std::int32_t> exact = exact_offset<N>(c);
      const double offset = double_offset(c);
      const double rounded = std::nearbyint(offset);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(rounded == 0 ? 0.0 : rounded),
                std::bit_cast<std::uint64_t>(nearest[i] == 0 ? 0.0 : nearest[i]))
          << "nearest_integer is rint";
      const bool wrong = !exact || static_cast<double>(*exact) != rounded;
      once_wrong += wrong;
      const bool within = std::fabs(offset) < LANE_LIMIT;
      caught_without_bound += wrong && within && std::fabs(offset - rounded) < 0.5;
      caught_halved += wrong && within && PIXEL_BOUND / 2 * std::fabs(offset) < 0.5 - std::fabs(offset - rounded);
      if (certain[i] == 0) continue;
      ++certified;
      if (wrong && ++mismatches <= 10) {
        ADD_FAILURE() << "certified " << nearest[i] << " for " << std::hexfloat << c.value << " - " << c.edge
                      << " times " << c.scale;
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
  EXPECT_GT(certified, 1000u) << "some are certified beside their half-integers";
  EXPECT_GT(once_wrong, 100u) << "the double mapping alone rounds some to another integer";
  EXPECT_GT(caught_without_bound, 0u) << "a certification without the bound is caught";
  EXPECT_GT(caught_halved, 0u) << "a halved bound is caught";
}

TYPED_TEST(FrameLanes, NearPixelIsTheExactPixelBesideHalfIntegers) {
  near_pixel_beside_half_integers<TypeParam, Lanes<2>>();
  near_pixel_beside_half_integers<TypeParam, Lanes<4>>();
}

// pixel_coordinate, one at a time: the exact low 16 bits up to 2^31, and
// "Overflow" beyond, as the exact mapping.
TYPED_TEST(FrameLanes, PixelCoordinateIsTheExactPixel) {
  using N = TypeParam;
  std::uint64_t mismatches = 0;
  for (const double largest : {40000.0, 0x1p29, 0x1p31 + 0x1p30}) {
    for (const Coordinate& c : beside_half_integers(0xC00Du + static_cast<std::uint64_t>(largest), largest)) {
      const std::optional<std::int32_t> exact = exact_offset<N>(c);
      std::int16_t lanes = 0;
      const bool faulted =
          under_local_handler([&] { lanes = pixel_coordinate<N>(c.value, c.edge, c.scale); }).has_value();
      const bool same = exact ? !faulted && lanes == static_cast<std::int16_t>(*exact) : faulted;
      if (!same && ++mismatches <= 10) {
        ADD_FAILURE() << std::hexfloat << c.value << " - " << c.edge << " times " << c.scale;
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

#if VORTANEX_HAS_X87
// The bound on the unit, where the extended offset can be held as it is:
// |v - x| <= B = PIXEL_BOUND |v| for every offset, and beyond B / 2 for
// some, so that a halved bound fails here too.
TEST(FrameLanesBound, HoldsForEveryOffsetAndNotForHalfOfIt) {
  NumericState numeric;
  reset_floating_point(numeric);
  double largest_ratio = 0;
  for (const Coordinate& c : beside_half_integers(0xB0D5u, 40000)) {
    const double v = double_offset(c);
    const long double x = window_offset<ExtendedReal>(c.value, c.edge, c.scale).value();
    if (v == 0) continue;
    const double ratio = static_cast<double>(std::fabs(static_cast<long double>(v) - x)) / (PIXEL_BOUND * std::fabs(v));
    largest_ratio = std::max(largest_ratio, ratio);
  }
  EXPECT_LE(largest_ratio, 1.0);
  EXPECT_GT(largest_ratio, 0.5);
}
#endif

}  // namespace
}  // namespace vortanex
