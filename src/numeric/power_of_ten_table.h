#pragma once
// Powers of ten for the decimal conversion, each the nearest x87 extended
// value (64-bit significand, ties to even): 10^1..10^7, 10^8..10^56 in steps
// of 8, 10^64..10^320 in steps of 64, and the nearest values of their
// reciprocals, kept as bit patterns for every arithmetic (from_soft_extended
// in arithmetic_choice.h). A decimal exponent below 512 is applied as its
// octal digits.
#include <array>

#include "numeric/soft_extended.h"

namespace vortanex {

struct PowerOfTenTable {
  // [digit - 1] for octal digit d of each place: units (10^d, d = 1..7),
  // eights (10^8d, d = 1..7) and sixty-fours (10^64d, d = 1..5; exponents
  // are clamped to -346..314, so 10^384 is never needed).
  std::array<SoftExtended, 7> units;
  std::array<SoftExtended, 7> eights;
  std::array<SoftExtended, 5> sixty_fours;
};

// Powers 10^k (positive) and 10^-k (reciprocal).
const PowerOfTenTable& positive_powers_of_ten();
const PowerOfTenTable& negative_powers_of_ten();

}  // namespace vortanex
