/*
 * Reduces a subscript list to the one-subscript overload, which tests bounds and storage.
 */
#include "numeric/element_address.h"

namespace vortanex {

Real& element_address(const ArrayDescriptor& array, std::initializer_list<std::int16_t> subscripts) {
  // Past this test the list holds exactly one subscript, so begin() can be dereferenced.
  if (subscripts.size() != array.dimensions || array.dimensions != 1) {
    raise_runtime_error(error::SUBSCRIPT_OUT_OF_RANGE);
  }
  return element_address(array, *subscripts.begin());
}

}  // namespace vortanex
