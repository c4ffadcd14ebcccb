#pragma once
// Conversion to 16-bit and 32-bit integers. Part of real.h (include that);
// inline for the reason given in round_to_real.h.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "numeric/real.h"

namespace vortanex {

namespace detail {

// The nearest integer, ties to even (the unit's rounding mode), as a 64-bit
// integer. fistp rounds and converts in one instruction; a value beyond the
// 64-bit range, or a NaN, gives the "integer indefinite" -2^63, which every
// range test refuses. (A plain cast would switch the unit to truncation and
// back, which stalls it, and would still need the rounding first.)
inline std::int64_t nearest_integer(long double value) {
#if defined(__x86_64__) || defined(__i386__)
  std::int64_t rounded;
  asm("fistpll %0" : "=m"(rounded) : "t"(value) : "st");
  return rounded;
#else
  const long double rounded = std::nearbyint(value);
  if (!(std::fabs(rounded) < 0x1p63L)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
#endif
}

// A Real widens exactly, so it rounds to the same integer; the SSE unit
// converts it straight from the register it is in (cvtss2si rounds to
// nearest even under the rounding mode that reset_floating_point sets, and
// gives -2^63 beyond the 64-bit range or for a NaN).
inline std::int64_t nearest_integer(Real value) {
#if defined(__x86_64__)
  return _mm_cvtss_si64(_mm_set_ss(value));
#else
  return nearest_integer(static_cast<long double>(value));
#endif
}

// Round, then test the rounded value against the integer's range: outside
// it is an invalid operation, "Overflow".
template <typename Integer, typename Value>
Integer round_to_integer(Value value) {
  const std::int64_t rounded = nearest_integer(value);
  if (rounded < std::numeric_limits<Integer>::min() ||
      rounded > std::numeric_limits<Integer>::max()) [[unlikely]] {
    raise_runtime_error(error::OVERFLOW);
  }
  return static_cast<Integer>(rounded);
}

}  // namespace detail

inline std::int16_t real_to_integer(ExtendedReal x) {
  return detail::round_to_integer<std::int16_t>(x.bits());
}
inline std::int32_t real_to_integer32(ExtendedReal x) {
  return detail::round_to_integer<std::int32_t>(x.bits());
}

// The same for a Real as it is (a loop counter, a colour): chosen only for
// an argument that already is a Real, never for one that would have to be
// narrowed to it.
template <std::same_as<Real> R>
std::int16_t real_to_integer(R x) {
  return detail::round_to_integer<std::int16_t>(x);
}
template <std::same_as<Real> R>
std::int32_t real_to_integer32(R x) {
  return detail::round_to_integer<std::int32_t>(x);
}

}  // namespace vortanex
