#pragma once
#include <bit>
#include <cstdint>
#include <span>

#include "numeric/real_type.h"

namespace vortanex {

// Whether no value is an infinity or a NaN (a Real whose exponent field is
// all ones). Every store of the program refuses both, so a guard uses this
// to know that a plain computation from these values can go wrong only by
// raising a fault flag. Written without branches, so it vectorises.
inline bool all_finite(std::span<const Real> values) {
  constexpr std::uint32_t EXPONENT_FIELD = 0x7F800000u;
  std::uint32_t special = 0;
  for (const Real value : values) special |= (std::bit_cast<std::uint32_t>(value) & EXPONENT_FIELD) == EXPONENT_FIELD;
  return special == 0;
}

}  // namespace vortanex
