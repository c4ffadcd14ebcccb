#pragma once
// Everything that is particular to the x87 unit: its control words and the
// few instructions the hardware arithmetic issues directly. Only on x86,
// where long double is the unit's 80-bit format; other machines use the
// software arithmetic (software_arithmetic.h).
#if !defined(__x86_64__) && !defined(__i386__)
#error "x87_unit.h is for x86 only"
#endif
#include <cstdint>
#include <limits>

namespace vortanex::x87 {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the hardware arithmetic needs the x87 80-bit format (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384);

// Control word of the whole run: invalid operation, zero divide and
// overflow unmasked; denormal, underflow and precision masked; 64-bit
// precision; round to nearest even; affine infinity.
inline constexpr unsigned FP_CONTROL_WORD = 0x1332;

// What the unit is actually given: the same precision and rounding fields,
// with every fault masked. The unmasked faults of FP_CONTROL_WORD are found
// by explicit tests of operands and results (division, square root, the
// store rule, integer conversion), which fire at the same operation with the
// same error; a hardware trap would arrive as a signal instead.
inline constexpr unsigned HARDWARE_CONTROL_WORD = 0x037F;
inline constexpr unsigned PRECISION_AND_ROUNDING_FIELDS = 0x0F00;
static_assert((HARDWARE_CONTROL_WORD & PRECISION_AND_ROUNDING_FIELDS) ==
              (FP_CONTROL_WORD & PRECISION_AND_ROUNDING_FIELDS));

[[gnu::always_inline]] inline void load_control_word(unsigned word) {
  const unsigned short control = static_cast<unsigned short>(word);
  asm volatile("fldcw %0" : : "m"(control));
}

// The unit really keeps 64 significand bits and rounds to nearest: 1 + 2^-63
// survives, and 1 + 2^-64 (a tie) goes to the even neighbour, 1. Volatile
// keeps the compiler from working this out at build time.
inline bool keeps_64_bit_significand() {
  volatile long double one = 1.0L;
  volatile long double last_bit = 0x1p-63L;
  volatile long double half_bit = 0x1p-64L;
  const long double kept = (one + last_bit) - one;
  const long double tie = (one + half_bit) - one;
  return kept == last_bit && tie == 0.0L;
}

// The value rounded to single precision, as bits, leaving it on the stack
// (fsts): a copy for testing, so that the store proper does not wait for it.
[[gnu::always_inline]] inline std::uint32_t single_precision_probe(long double value) {
  std::uint32_t probe;
  asm("fsts %0" : "=m"(probe) : "t"(value));
  return probe;
}

// The nearest integer, ties to even (the unit's rounding mode), as a 64-bit
// integer. fistp rounds and converts in one instruction; a value beyond the
// 64-bit range, or a NaN, gives the "integer indefinite" -2^63. (A plain
// cast would switch the unit to truncation and back, which stalls it.)
[[gnu::always_inline]] inline std::int64_t nearest_integer(long double value) {
  std::int64_t rounded;
  asm("fistpll %0" : "=m"(rounded) : "t"(value) : "st");
  return rounded;
}

// fsqrt is correctly rounded under the unit's precision and keeps the sign
// of zero. Written directly: the library's sqrt would test the sign once
// more, for errno.
[[gnu::always_inline]] inline long double square_root(long double value) {
  asm("fsqrt" : "+t"(value));
  return value;
}

// The sticky exception flags that say a result may be wrong: invalid
// operation (bit 0), zero divide (bit 2) and overflow (bit 3). The status
// word and MXCSR keep them at the same places. Both are read, because the
// compiler does some exact single-precision operations (the difference of
// two Reals, rounded to a Real) on the SSE unit instead.
inline constexpr unsigned FAULT_FLAGS = 0x0D;

// The fault flags raised since they were last cleared, of both units. The
// memory clobber keeps every store the flags are asked about before the read.
[[gnu::always_inline]] inline unsigned raised_fault_flags() {
  unsigned short status;
  asm volatile("fnstsw %0" : "=am"(status) : : "memory");
  unsigned sse_status = 0;
#if defined(__SSE__)
  asm volatile("stmxcsr %0" : "=m"(sse_status) : : "memory");
#endif
  return (status | sse_status) & FAULT_FLAGS;
}

// Clears every sticky exception flag of both units, leaving the control
// fields (precision, rounding, masks) as they are.
[[gnu::always_inline]] inline void clear_fault_flags() {
  asm volatile("fnclex" : : : "memory");
#if defined(__SSE__)
  unsigned sse_control;
  asm volatile("stmxcsr %0" : "=m"(sse_control) : : "memory");
  sse_control &= ~0x3Fu;  // the six flag bits
  asm volatile("ldmxcsr %0" : : "m"(sse_control) : "memory");
#endif
}

}  // namespace vortanex::x87
