#pragma once
#include "numeric/real_type.h"

namespace vortanex {

// A Real with 9 significant digits, the bytes printf's "%.9g" writes for
// it (the exact value rounded to nearest, ties to even; trailing zeros
// dropped; exponent form below 10^-4 and from 10^9 on): enough for every
// Real to read back to the same bits. Writes at most 15 characters at
// `out`, answers the end.
char* put_real_digits(char* out, Real value);

}  // namespace vortanex
