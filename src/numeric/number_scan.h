#pragma once
#include <cstddef>
#include <string_view>

#include "numeric/floating_point.h"

namespace vortanex {

struct ScanResult {
  double value = 0.0;
  std::size_t end = 0;  // the position just after the number and its type mark
};

// Reads the number at `start` (at most 255 characters): decimal with
// ignored blanks, hexadecimal (&H) and octal (&O, &), with a type mark.
// Raises "Overflow" or "Type mismatch". The decimal conversion computes on
// the run's arithmetic (every arithmetic gives the same value; the
// argument says which code does the work).
ScanResult scan_number(std::string_view text, std::size_t start, Arithmetic arithmetic = HOST_ARITHMETIC);

// The number at the start of the text, 0 if there is none; what follows is
// not examined. The faults of scan_number are ordinary run-time errors.
double parse_number(std::string_view text, Arithmetic arithmetic = HOST_ARITHMETIC);

}  // namespace vortanex
