#pragma once
// The number type of each arithmetic, and the one dispatch from the
// arithmetic chosen at start-up to code written as a template on its
// number type. Dispatch once, at the entry of a piece of work (the
// program's main line, one reply's conversion), never inside a loop: each
// instance is then the code written for that arithmetic alone.
#include <type_traits>
#include <utility>

#include "numeric/extended_number.h"
#include "numeric/floating_point.h"
#include "numeric/real.h"
#include "numeric/soft_extended.h"
#include "numeric/software_arithmetic.h"
#if VORTANEX_HAS_X87
#include "numeric/hardware_arithmetic.h"
#endif

namespace vortanex {

using SoftwareNumber = ExtendedNumber<SoftwareArithmetic>;
using No87Number = ExtendedNumber<No87Arithmetic>;

// The number type of the host's own exact arithmetic.
#if VORTANEX_HAS_X87
using HostNumber = ExtendedReal;
#else
using HostNumber = SoftwareNumber;
#endif

// Calls body.template operator()<Number>() with the number type of
// `arithmetic`: write the body as [&]<typename Number>() { ... }. Without
// the unit, hardware is the software arithmetic.
template <typename Body>
decltype(auto) on_arithmetic(Arithmetic arithmetic, Body&& body) {
  switch (arithmetic) {
    case Arithmetic::no87:
      return std::forward<Body>(body).template operator()<No87Number>();
    case Arithmetic::software:
      return std::forward<Body>(body).template operator()<SoftwareNumber>();
    case Arithmetic::hardware:
      break;
  }
  return std::forward<Body>(body).template operator()<HostNumber>();
}

// A value given as its 80-bit pattern, in a number type (the tables of
// constants are kept so, for every arithmetic).
template <typename Number>
Number from_soft_extended(SoftExtended value) {
#if VORTANEX_HAS_X87
  if constexpr (std::is_same_v<Number, ExtendedReal>) {
    return to_extended_real(value);
  } else
#endif
  {
    return Number::from_value(value);
  }
}

// Instantiates a template for the number type of every arithmetic of this
// host: VORTANEX_FOR_EACH_NUMBER(MACRO) expands MACRO(Number) for each.
#if VORTANEX_HAS_X87
#define VORTANEX_FOR_EACH_NUMBER(MACRO) MACRO(::vortanex::ExtendedReal) MACRO(::vortanex::SoftwareNumber) MACRO(::vortanex::No87Number)
#else
#define VORTANEX_FOR_EACH_NUMBER(MACRO) MACRO(::vortanex::SoftwareNumber) MACRO(::vortanex::No87Number)
#endif

}  // namespace vortanex
