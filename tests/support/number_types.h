#pragma once
// The number type of every arithmetic of the host, for typed tests: the
// x87 unit where there is one, its software twin and NO87's.
#include <gtest/gtest.h>

#include "numeric/arithmetic_choice.h"

namespace vortanex::testing {

#if VORTANEX_HAS_X87
using HostNumberTypes = ::testing::Types<ExtendedReal, SoftwareNumber, No87Number>;
#else
using HostNumberTypes = ::testing::Types<SoftwareNumber, No87Number>;
#endif

}  // namespace vortanex::testing
