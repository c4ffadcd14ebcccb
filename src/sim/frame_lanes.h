#pragma once
// The guarded frame's pixel mapping in vector lanes (sim/guarded_frame.cpp),
// in a header of its own so that its tests take the same code: four
// coordinates at a time, certified in double against the exact mapping of
// plot_point (window_offset, console/graphics.h), and the same one
// coordinate at a time with the exact mapping where the proof fails.
#include <bit>
#include <cmath>
#include <cstdint>

#include "console/graphics.h"
#include "numeric/certified_store.h"
#include "numeric/real.h"

namespace vortanex::frame_lanes {

// W lanes in the processor's vectors (GCC's and clang's vector types): two
// (SSE2, NEON: one register) or four (AVX2: one register; the guarded
// frame's four-lane clone), the same operations and results in both. A
// comparison gives a mask, all ones or all zeros in each lane. (The
// helpers are all inline: GCC's note that a 32-byte vector is passed
// differently with AVX than without it concerns no call.)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
// (The vector types spelled out for each width: GCC takes no vector size
// that depends on a template's parameter.)
template <int W>
struct LaneTypes;
template <>
struct LaneTypes<2> {
  typedef float Reals __attribute__((vector_size(2 * sizeof(float))));
  typedef double Doubles __attribute__((vector_size(2 * sizeof(double))));
  typedef std::int64_t Masks __attribute__((vector_size(2 * sizeof(std::int64_t))));
  typedef std::int32_t Integers __attribute__((vector_size(2 * sizeof(std::int32_t))));
};
template <>
struct LaneTypes<4> {
  typedef float Reals __attribute__((vector_size(4 * sizeof(float))));
  typedef double Doubles __attribute__((vector_size(4 * sizeof(double))));
  typedef std::int64_t Masks __attribute__((vector_size(4 * sizeof(std::int64_t))));
  typedef std::int32_t Integers __attribute__((vector_size(4 * sizeof(std::int32_t))));
};

template <int W>
struct Lanes {
  static constexpr int WIDTH = W;
  using Reals = typename LaneTypes<W>::Reals;
  using Doubles = typename LaneTypes<W>::Doubles;
  using Masks = typename LaneTypes<W>::Masks;
  using Integers = typename LaneTypes<W>::Integers;

  [[gnu::always_inline]] static Doubles all(double value) {
    Doubles result;
    for (int i = 0; i < W; ++i) result[i] = value;
    return result;
  }
  // 0, 1, ... W - 1.
  [[gnu::always_inline]] static Doubles first_lanes() {
    Doubles result;
    for (int i = 0; i < W; ++i) result[i] = i;
    return result;
  }
  [[gnu::always_inline]] static Masks bits(const Doubles& value) { return std::bit_cast<Masks>(value); }
  [[gnu::always_inline]] static Doubles magnitude(const Doubles& value) {
    return std::bit_cast<Doubles>(bits(value) & INT64_MAX);
  }
  // `value` where `mask` is set, `otherwise` elsewhere.
  [[gnu::always_inline]] static Doubles choose(const Masks& mask, const Doubles& value, const Doubles& otherwise) {
    return std::bit_cast<Doubles>((bits(value) & mask) | (bits(otherwise) & ~mask));
  }
  [[gnu::always_inline]] static bool any(const Masks& mask) {
    std::int64_t result = 0;
    for (int i = 0; i < W; ++i) result |= mask[i];
    return result != 0;
  }
  // The lanes set.
  [[gnu::always_inline]] static int count(const Masks& mask) {
    std::int64_t result = 0;
    for (int i = 0; i < W; ++i) result -= mask[i];
    return static_cast<int>(result);
  }
  [[gnu::always_inline]] static double largest(const Doubles& value) {
    double result = value[0];
    for (int i = 1; i < W; ++i) result = result < value[i] ? value[i] : result;
    return result;
  }
};

// The nearest integer, ties to even, of a double below 2^51 in magnitude,
// as rint gives it in the default rounding: adding 1.5 x 2^52 leaves the
// sum on the integers, and taking it away again is exact. The same in
// every instruction set and lane width (it needs no rounding instruction).
inline constexpr double SHIFT = 0x1.8p52;
template <typename Value>
[[gnu::always_inline]] inline Value nearest_integer(const Value& value) {
  return (value + SHIFT) - SHIFT;
}

// The pixel coordinate plot_point maps a world coordinate to: the offset
// from the window's edge, rounded to the nearest 32-bit integer (ties to
// even), then its low 16 bits. Certified in double: the difference and the
// product round once each on either side, so the double offset v lies
// within B = (2u + 2e) |v| of the extended one; farther than that from
// every half-integer, both round to the same integer.
inline constexpr double PIXEL_BOUND =
    (2 * certified::DOUBLE_UNIT + 2 * certified::EXTENDED_UNIT) * certified::BOUND_SLACK;

// In the lanes, also below 2^15 - 1 in magnitude, so that the integer is
// its own low 16 bits. `nearest` is the integer where `certain` is set.
inline constexpr double LANE_LIMIT = 0x1p15 - 1;
template <typename L>
[[gnu::always_inline]] inline void near_pixel(const typename L::Doubles& value, const typename L::Doubles& edge,
                                              const typename L::Doubles& scale, typename L::Doubles& nearest,
                                              typename L::Masks& certain) {
  const typename L::Doubles offset = (value - edge) * scale;
  nearest = nearest_integer(offset);
  const typename L::Doubles size = L::magnitude(offset);
  certain = (size < L::all(LANE_LIMIT)) & (L::all(PIXEL_BOUND) * size < L::all(0.5) - L::magnitude(offset - nearest));
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// One coordinate at a time, for the stars the lanes leave: certified up to
// 2^30 and then wrapped to 16 bits; elsewhere the exact mapping, which
// raises "Overflow" beyond 32 bits.
template <typename Number>
[[gnu::noinline]] std::int16_t pixel_coordinate(Real value, double edge, double scale) {
  const double offset = round_to_real(window_offset<DoubleNumber>(value, edge, scale));
  const double nearest = nearest_integer(offset);
  std::int32_t rounded;
  if (std::fabs(offset) < 0x1p30 && PIXEL_BOUND * std::fabs(offset) < 0.5 - std::fabs(offset - nearest)) {
    rounded = static_cast<std::int32_t>(nearest);
  } else {
    rounded = real_to_integer32(window_offset<Number>(value, edge, scale));
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace vortanex::frame_lanes
