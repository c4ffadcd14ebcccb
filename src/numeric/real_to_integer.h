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

#include "numeric/host_machine.h"
#include "numeric/message_number.h"
#include "numeric/real_type.h"
#include "numeric/runtime_error.h"
#if VORTANEX_HAS_X87
#include "numeric/x87_unit.h"
#endif

namespace vortanex {

namespace detail {

#if VORTANEX_HAS_X87
// The nearest integer of an extended value, ties to even; -2^63 beyond the
// 64-bit range (x87_unit.h), which every range test refuses.
inline std::int64_t nearest_integer(long double value) { return x87::nearest_integer(value); }
#endif

// The nearest integer of a Real, ties to even, as a 64-bit integer, -2^63
// beyond the 64-bit range or for a NaN. A Real widens exactly, so it rounds
// to the same integer on every arithmetic. On x86-64 the SSE unit converts
// it straight from the register it is in (cvtss2si, under the rounding mode
// that reset_floating_point sets); elsewhere the C library rounds it in
// single precision, which is exact for the integer part.
inline std::int64_t nearest_integer(Real value) {
#if defined(__x86_64__)
  return _mm_cvtss_si64(_mm_set_ss(value));
#else
  const Real rounded = std::nearbyint(value);
  if (!(std::fabs(rounded) < 0x1p63f)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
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

#if VORTANEX_HAS_X87
namespace hardware {
// The unit's values.
inline std::int16_t real_to_integer(long double x) { return detail::round_to_integer<std::int16_t>(x); }
inline std::int32_t real_to_integer32(long double x) { return detail::round_to_integer<std::int32_t>(x); }
}  // namespace hardware
#endif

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
