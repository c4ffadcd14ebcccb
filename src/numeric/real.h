#pragma once
// The numeric model: every number the program keeps is a Real; every
// intermediate result is an extended value (the x87 80-bit format, rounded
// to a 64-bit significand, to nearest, ties to even); a store rounds once,
// to single precision, through round_to_real.
//
// The intermediates' type is chosen once per run (arithmetic_choice.h):
// ExtendedNumber (extended_number.h) on the x87 unit itself, ExtendedReal
// (hardware_arithmetic.h, x86 only), or on the software arithmetic. What
// works on Reals alone (comparison, conversion to integers) is the same on
// every arithmetic and lives here.
#include <cstdint>

#include "numeric/host_machine.h"
#include "numeric/message_number.h"
#include "numeric/real_type.h"
#include "numeric/runtime_error.h"

// The operations, one file each, all inline (see round_to_real.h for why).
#include "numeric/compare_reals.h"    // IWYU pragma: export
#include "numeric/real_to_integer.h"  // IWYU pragma: export
#if VORTANEX_HAS_X87
#include "numeric/round_to_real.h"        // IWYU pragma: export
#include "numeric/square_root.h"          // IWYU pragma: export
#include "numeric/hardware_arithmetic.h"  // IWYU pragma: export
#endif
