#pragma once
#include <cstdint>
#include <initializer_list>

#include "runtime/real.h"

namespace vortanex {

// What element access knows of an array, fixed when the program is loaded.
struct ArrayDescriptor {
  Real* data = nullptr;  // nullptr: the array has no storage
  std::uint16_t dimensions = 1;
  std::uint16_t element_size = sizeof(Real);
  std::uint16_t element_count = 0;  // of the single dimension this system uses
  std::int16_t lower_bound = 1;
};

// The bounds-tested element: a wrong number of subscripts, a subscript
// outside the bounds, or an array without storage is "Subscript out of range".
Real& element_address(const ArrayDescriptor& array, std::initializer_list<std::int16_t> subscripts);

// The one-subscript form every access of the program uses.
inline Real& element_address(const ArrayDescriptor& array, std::int16_t subscript) {
  const std::int32_t offset = std::int32_t{subscript} - array.lower_bound;  // exact, no wrap
  if (array.dimensions != 1 || offset < 0 || offset >= array.element_count || array.data == nullptr)
      [[unlikely]] {
    raise_runtime_error(error::SUBSCRIPT_OUT_OF_RANGE);
  }
  return array.data[offset];
}

}  // namespace vortanex
