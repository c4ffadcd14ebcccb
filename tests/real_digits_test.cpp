// The trace's formatter against printf's "%.9g", byte for byte, both ways
// in: one value (put_real_digits) and several at once
// (put_real_digits_each, which works four side by side). The cases where
// its fast product leaves the rounding in doubt and the exact path decides
// are constructed: every tie (a value exactly half-way between two nine-
// digit decimals) and the few floats next to a half-way point. The long
// run (ctest -C long -L long) checks every one of the 2^32 bit patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/real_digits.h"

namespace vortanex {
namespace {

// The patterns go in seven at a time (four side by side and three alone),
// so that each takes every place. Answers the first that is not as printf
// writes it, with both texts; empty when all are.
std::string first_unlike_printf(const std::uint32_t* patterns, std::size_t count) {
  constexpr std::size_t GROUP = 7;
  for (std::size_t start = 0; start < count; start += GROUP) {
    const std::size_t size = std::min(GROUP, count - start);
    Real values[GROUP];
    for (std::size_t k = 0; k < size; ++k) values[k] = std::bit_cast<Real>(patterns[start + k]);
    char row[GROUP * 16];
    const char* const row_end = put_real_digits_each(row, std::span<const Real>(values, size), ',');
    const char* field = row;
    for (std::size_t k = 0; k < size; ++k) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "%.9g", static_cast<double>(values[k]));
      char alone[32];
      const auto alone_length = static_cast<std::size_t>(put_real_digits(alone, values[k]) - alone);
      const char* const comma = std::find(field, row_end, ',');
      const std::string each(field, comma);
      if (std::string(alone, alone_length) != expected || each != expected) {
        char bits[16];
        std::snprintf(bits, sizeof bits, "%08X", patterns[start + k]);
        return std::string(bits) + ": printf " + expected + ", alone " + std::string(alone, alone_length) +
               ", among others " + each;
      }
      field = comma + 1;
    }
    if (field != row_end) return "the separators of a group are out of place";
  }
  return "";
}

std::string first_unlike_printf(const std::vector<std::uint32_t>& patterns) {
  return first_unlike_printf(patterns.data(), patterns.size());
}

std::uint32_t bits_of(const std::string& text) { return std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)); }

TEST(RealDigits, AStrideThroughEveryPattern) {
  // Every 4093rd pattern (with the infinities and NaNs), and the patterns
  // next to each power of ten and each half-way ninth digit, where the
  // rounding turns over.
  std::vector<std::uint32_t> patterns = {0u,          0x80000000u, 1u,          0x807FFFFFu, 0x00800000u,
                                         0x7F7FFFFFu, 0xFF7FFFFFu, 0x7F800000u, 0xFF800000u, 0x7FC00000u,
                                         0xFFC00001u, 0x3F800000u, 0x3DCCCCCDu, 0x4B800000u, 0x4B7FFFFFu};
  for (std::uint64_t bits = 0; bits < 0x100000000u; bits += 4093) patterns.push_back(static_cast<std::uint32_t>(bits));
  for (int power = -45; power <= 38; ++power) {
    for (const double base : {1.0, 9.9999999949999999, 5.0000000050000001}) {
      const auto near = static_cast<Real>(base * std::pow(10.0, power));
      if (!(near > 0) || std::isinf(near)) continue;
      const auto middle = std::bit_cast<std::uint32_t>(near);
      for (std::uint32_t k = middle - std::min(middle, 300u); k <= middle + 300u; ++k) {
        patterns.push_back(k);
        patterns.push_back(k | 0x80000000u);
      }
    }
  }
  EXPECT_EQ(first_unlike_printf(patterns), "");
}

// The exact ties: value * 10^scale = N + 1/2 with N of nine digits. Then
// 2 * value * 10^scale is odd, so value = q / 2^(scale + 1) for an odd q
// below 2^24 with q * 5^scale from 2 * 10^8 to 2 * 10^9: scale 2 to 13.
// Every `stride`th of them (about 13.4 million in all), either sign, and
// the floats either side of each.
std::vector<std::uint32_t> ties(std::uint64_t stride) {
  std::vector<std::uint32_t> patterns;
  std::uint64_t seen = 0;
  std::uint64_t five_power = 25;
  for (int scale = 2; five_power < 2'000'000'000; ++scale, five_power *= 5) {
    const std::uint64_t least = 200'000'000 / five_power + 1;
    for (std::uint64_t q = least | 1; q < (std::uint64_t{1} << 24) && q * five_power < 2'000'000'000; q += 2) {
      if (q * five_power <= 200'000'000 || seen++ % stride != 0) continue;
      const auto tie = std::bit_cast<std::uint32_t>(std::ldexp(static_cast<Real>(q), -(scale + 1)));
      patterns.insert(patterns.end(), {tie - 1, tie, tie | 0x80000000u, tie + 1});
    }
  }
  return patterns;
}

TEST(RealDigits, TiesGoToTheEvenNeighbour) {
  const std::vector<std::uint32_t> patterns = ties(41);
  ASSERT_GT(patterns.size(), 4u * 300'000);
  // 0.0001220703125 (2^-13) lies half-way between 0.000122070312 and
  // 0.000122070313; 1000000.625 between 1000000.62 and 1000000.63.
  char text[32];
  EXPECT_EQ(std::string(text, put_real_digits(text, 0x1p-13f)), "0.000122070312");
  EXPECT_EQ(std::string(text, put_real_digits(text, 1000000.625f)), "1000000.62");
  EXPECT_EQ(std::string(text, put_real_digits(text, 1000000.875f)), "1000000.88");
  EXPECT_EQ(first_unlike_printf(patterns), "");
}

// The floats that are not ties but whose fast product still lies too near
// a half-way point to tell (the exact path decides): all of them, found by
// a search over every float.
TEST(RealDigits, NearlyHalfWayAsPrintfWritesIt) {
  std::vector<std::uint32_t> patterns = {
      0x024007F9u,  // 1.41082202e-37
      0x05F79A70u,  // 2.32844998e-35
      0x0739B3D4u,  // 1.39706999e-34
      0x079AC086u,  // 2.32844998e-34
      0x07D8A722u,  // 3.25982997e-34
      0x080B46DFu,  // 4.19120996e-34
      0x08E820C9u,  // 1.39706999e-33
      0x0CF38BFCu,  // 3.75243281e-31
      0x1273D7D8u,  // 7.6943328e-28
      0x141866E7u,  // 7.6943328e-27
      0x2262AEF2u,  // 3.07213267e-18
      0x2675EC55u,  // 8.532174e-16
      0x29D3D951u,  // 9.40798071e-14
      0x2D8DD635u,  // 1.61249712e-11
      0x3480428Au,  // 2.38902715e-07
      0x668442D3u,  // 3.12292533e+23
      0x764BEA26u,  // 1.03397008e+33
  };
  for (std::size_t k = 0, count = patterns.size(); k < count; ++k) patterns.push_back(patterns[k] | 0x80000000u);
  EXPECT_EQ(first_unlike_printf(patterns), "");
}

TEST(RealDigits, ReadBackToTheSameBits) {
  for (std::uint64_t bits = 0; bits < 0x100000000u; bits += 65521) {
    const auto pattern = static_cast<std::uint32_t>(bits);
    if ((pattern & 0x7F800000u) == 0x7F800000u) continue;
    char text[32];
    const std::string written(text, put_real_digits(text, std::bit_cast<Real>(pattern)));
    ASSERT_EQ(bits_of(written), pattern) << written;
  }
}

// Every bit pattern, on every core: only in the long run, which sets
// VORTANEX_REAL_DIGITS_EVERY (tests/CMakeLists.txt); about 15 minutes of
// processor time. With it, every tie too.
TEST(RealDigits, EveryPatternAsPrintfWritesIt) {
  if (std::getenv("VORTANEX_REAL_DIGITS_EVERY") == nullptr) GTEST_SKIP() << "the long run's";
  EXPECT_EQ(first_unlike_printf(ties(1)), "");
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t SLICE = std::uint64_t{1} << 20;
  std::vector<std::string> failures(workers);
  std::vector<std::thread> threads;
  for (unsigned worker = 0; worker < workers; ++worker) {
    threads.emplace_back([worker, workers, &failures] {
      std::vector<std::uint32_t> slice(SLICE);
      for (std::uint64_t start = worker * SLICE; start < 0x100000000u; start += workers * SLICE) {
        for (std::uint64_t k = 0; k < SLICE; ++k) slice[k] = static_cast<std::uint32_t>(start + k);
        failures[worker] = first_unlike_printf(slice);
        if (!failures[worker].empty()) return;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace vortanex
