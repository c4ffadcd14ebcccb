#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>

#include "numeric/real.h"

namespace vortanex {

// What element access knows of an array, fixed when the program is loaded:
// where its elements lie (or that it has no storage), its dimension count,
// its element size, and the element count and lower bound of the single
// dimension this system's arrays have.
struct ArrayDescriptor {
  constexpr ArrayDescriptor() = default;
  constexpr ArrayDescriptor(Real* data_, std::uint16_t dimensions_, std::uint16_t element_size_,
                            std::uint16_t element_count_, std::int16_t lower_bound_)
      : data(data_),
        dimensions(dimensions_),
        element_size(element_size_),
        element_count(element_count_),
        lower_bound(lower_bound_),
        reachable_count(data_ != nullptr && dimensions_ == 1 ? element_count_ : 0),
        counter_reach(reachable_count < 32768 - std::int32_t{lower_bound_}
                          ? reachable_count
                          : static_cast<std::uint16_t>(32768 - std::int32_t{lower_bound_})) {}

  Real* const data = nullptr;  // nullptr: the array has no storage
  const std::uint16_t dimensions = 1;
  const std::uint16_t element_size = sizeof(Real);
  const std::uint16_t element_count = 0;
  const std::int16_t lower_bound = 1;
  // What depends on the descriptor alone, decided once: how many elements a
  // single subscript can reach. 0 when the array has no storage or another
  // dimension count, so that every access through it faults.
  const std::uint16_t reachable_count = 0;
  // The part of those a 16-bit subscript can name (from the lower bound up
  // to 32767): a rounded counter that lands in it passes both the integer
  // conversion and the bounds test.
  const std::uint16_t counter_reach = 0;
};

// The bounds-tested element: a wrong number of subscripts, a subscript
// outside the bounds, or an array without storage is "Subscript out of range".
Real& element_address(const ArrayDescriptor& array, std::initializer_list<std::int16_t> subscripts);

// The one-subscript form every access of the program uses.
inline Real& element_address(const ArrayDescriptor& array, std::int16_t subscript) {
  // d = subscript - lower bound, exactly (no wrap-around); as an unsigned
  // value a negative d is far beyond any count.
  const std::int32_t offset = std::int32_t{subscript} - array.lower_bound;
  if (static_cast<std::uint32_t>(offset) >= array.reachable_count) [[unlikely]] {
    raise_runtime_error(error::SUBSCRIPT_OUT_OF_RANGE);
  }
  return array.data[offset];
}

namespace detail {
// The faulting side of the Real-subscript form: the conversion, then the
// bounds test, each with its own fault.
[[gnu::noinline, gnu::cold]] inline Real& by_converted_counter(const ArrayDescriptor& array,
                                                               Real counter) {
  return element_address(array, real_to_integer(counter));
}
}  // namespace detail

// element_address(array, real_to_integer(counter)), the access with a loop
// counter as its subscript, tested once: the counter rounded to the nearest
// integer (as a 64-bit value; -2^63 for one beyond that range) lands in
// [lower bound, lower bound + counter_reach) exactly when it is a 16-bit
// integer and inside the bounds, and then the element is the same. Any
// other counter takes the two tests in their order, which fault.
template <std::same_as<Real> R>
Real& element_address(const ArrayDescriptor& array, R counter) {
  const std::uint64_t offset =
      static_cast<std::uint64_t>(detail::nearest_integer(counter)) -
      static_cast<std::uint64_t>(std::int64_t{array.lower_bound});
  if (offset >= array.counter_reach) [[unlikely]] {
    return detail::by_converted_counter(array, counter);
  }
  return array.data[offset];
}

}  // namespace vortanex
