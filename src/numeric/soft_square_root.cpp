/*
 * Sorts out the operands without an ordinary root, for the correctly rounded and the Newton root
 * alike, and takes the former of a positive denormal.
 */
#include "numeric/soft_square_root.h"

#include "numeric/message_number.h"
#include "numeric/runtime_error.h"

namespace vortanex::soft_parts {

std::optional<SoftExtended> special_square_root(SoftExtended x) {
  const SoftClass x_class = classify(x);
  switch (x_class) {
    case SoftClass::finite:
    case SoftClass::infinity:
      // The unit's path tests "below zero" first; -infinity is.
      if (x.negative()) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
      if (x_class == SoftClass::infinity) return x;
      return std::nullopt;
    case SoftClass::zero:
      // Sign kept: -0 gives -0.
      return x;
    case SoftClass::quiet_nan:
    case SoftClass::signaling_nan:
      // Sign and remaining significand bits pass through.
      x.significand |= soft_format::QUIET_BIT;
      return x;
    case SoftClass::unsupported:
      break;
  }
  return soft_format::INDEFINITE;
}

SoftExtended square_root_other(SoftExtended x) {
  // Must come first: square_root_finite ignores the sign, so a negative denormal has to fault
  // here.
  if (const auto special = special_square_root(x)) return *special;
  return square_root_finite(unpack(x));  // a positive denormal
}

}  // namespace vortanex::soft_parts
