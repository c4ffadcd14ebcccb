#pragma once
#include <span>

#include "numeric/real_type.h"

namespace vortanex {

// A Real with 9 significant digits, the bytes printf's "%.9g" writes for
// it (the exact value rounded to nearest, ties to even; trailing zeros
// dropped; exponent form below 10^-4 and from 10^9 on): enough for every
// Real to read back to the same bits. Answers the end; writes at most 15
// characters at `out`, some of them beyond the end it answers.
char* put_real_digits(char* out, Real value);

// put_real_digits for each value, each followed by `separator`; several
// at once, faster than one by one. Writes at most 16 characters a value.
char* put_real_digits_each(char* out, std::span<const Real> values, char separator);

}  // namespace vortanex
