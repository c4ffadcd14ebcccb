#pragma once
// One operation of the arithmetic on the x87 unit or on the software, from
// operands given as 80-bit patterns, with what it gave: its fault or all
// the bits of its result. For comparing the two, in tests and fuzzing.
#if defined(__x86_64__) || defined(__i386__)
#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "numeric/hardware_arithmetic.h"
#include "numeric/runtime_error.h"
#include "numeric/software_arithmetic.h"
#include "support/soft_operands.h"

namespace vortanex::testing {

enum class Operation {
  add,
  subtract,
  multiply,
  divide,
  negate,
  square_root,
  round_to_real,
  round_to_double,
  real_to_integer,
  real_to_integer32,
  compare_reals,
};

inline const char* name_of(Operation op) {
  switch (op) {
    case Operation::add: return "add";
    case Operation::subtract: return "subtract";
    case Operation::multiply: return "multiply";
    case Operation::divide: return "divide";
    case Operation::negate: return "negate";
    case Operation::square_root: return "square_root";
    case Operation::round_to_real: return "round_to_real";
    case Operation::round_to_double: return "round_to_double";
    case Operation::real_to_integer: return "real_to_integer";
    case Operation::real_to_integer32: return "real_to_integer32";
    case Operation::compare_reals: return "compare_reals";
  }
  return "?";
}

// What one operation gave: its fault, or the bits of its result (an 80-bit
// value, or a Real, a double, an integer or an ordering in `low`).
struct Outcome {
  std::optional<MessageNumber> fault;
  std::uint64_t low = 0;
  std::uint16_t high = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

inline std::string describe(const Outcome& outcome) {
  if (outcome.fault) return "fault " + std::to_string(*outcome.fault);
  return describe(SoftExtended{outcome.low, outcome.high});
}

// The unit sees the operands only at run time, through memory, so that
// nothing is worked out by the compiler.
inline long double operand_for(HardwareArithmetic, SoftExtended x) {
  volatile long double kept = to_extended_real(x).value();
  return kept;
}
inline SoftExtended operand_for(SoftwareArithmetic, SoftExtended x) { return x; }
inline SoftExtended bits_of(long double x) { return to_soft_extended(ExtendedReal::from_value(x)); }
inline SoftExtended bits_of(SoftExtended x) { return x; }

template <typename Arithmetic>
Outcome apply(Operation op, SoftExtended a_bits, SoftExtended b_bits) {
  const auto a = operand_for(Arithmetic{}, a_bits);
  const auto b = operand_for(Arithmetic{}, b_bits);
  Outcome outcome;
  const auto value = [&](auto result) {
    const SoftExtended bits = bits_of(result);
    outcome.low = bits.significand;
    outcome.high = bits.sign_exponent;
  };
  const auto fault = under_local_handler([&] {
    switch (op) {
      case Operation::add: value(Arithmetic::add(a, b)); break;
      case Operation::subtract: value(Arithmetic::subtract(a, b)); break;
      case Operation::multiply: value(Arithmetic::multiply(a, b)); break;
      case Operation::divide: value(Arithmetic::divide(a, b)); break;
      case Operation::negate: value(Arithmetic::negate(a)); break;
      case Operation::square_root: value(Arithmetic::square_root(a)); break;
      case Operation::round_to_real:
        outcome.low = std::bit_cast<std::uint32_t>(Arithmetic::round_to_real(a));
        break;
      case Operation::round_to_double:
        outcome.low = std::bit_cast<std::uint64_t>(Arithmetic::round_to_double(a));
        break;
      case Operation::real_to_integer:
        outcome.low = static_cast<std::uint64_t>(Arithmetic::real_to_integer(a));
        break;
      case Operation::real_to_integer32:
        outcome.low = static_cast<std::uint64_t>(Arithmetic::real_to_integer32(a));
        break;
      case Operation::compare_reals:
        outcome.low = static_cast<std::uint64_t>(Arithmetic::compare_reals(a, b));
        break;
    }
  });
  if (fault) outcome.fault = fault->number;
  return outcome;
}

constexpr bool is_binary(Operation op) {
  return op == Operation::add || op == Operation::subtract || op == Operation::multiply ||
         op == Operation::divide || op == Operation::compare_reals;
}

}  // namespace vortanex::testing
#endif
