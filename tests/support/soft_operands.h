#pragma once
// Operands for testing the software extended format: a table of the values
// where the format and the stores have their edges, and a seeded source of
// random operands drawn to hit the hard cases (ties, carries, cancellation,
// the denormal and overflow ranges, the store rule's edges, every encoding).
#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "numeric/software_arithmetic.h"

namespace vortanex::testing {

constexpr SoftExtended extended(std::uint16_t sign_exponent, std::uint64_t significand) {
  return SoftExtended{significand, sign_exponent};
}

// "+3fff:8000000000000000" (sign, exponent field, significand), for messages.
std::string describe(SoftExtended x);

// Zeros, denormals, pseudo-denormals, normals at the ends of the range,
// infinities, NaNs, unsupported encodings, and the edges of the Real and
// integer conversions.
std::span<const SoftExtended> edge_values();

// Random operands. Each draw picks one of several kinds; the pair draws
// make the second operand depend on the first, where the hard cases are.
class SoftOperandSource {
 public:
  explicit SoftOperandSource(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  std::uint64_t pick(std::uint64_t count) { return random_() % count; }
  bool coin() { return (random_() & 1) != 0; }

  // Any operand: every encoding, Reals, doubles, normals of every exponent
  // range, sparse significands (exact results and ties).
  SoftExtended any();
  // A positive or negative normal with a random significand and an
  // exponent field in [low, high].
  SoftExtended normal(int low_field, int high_field);
  // An operand of what the program computes with: a Real or a double.
  SoftExtended program_value();

  // Second operands chosen for the first: the same or a nearby exponent
  // (cancellation, carries), and addends whose low bits make the sum an
  // exact tie at 64 bits.
  SoftExtended addend_for(SoftExtended a);
  // A pair whose exact product is a tie at 64 bits, or lands in the
  // denormal range.
  void product_pair(SoftExtended& a, SoftExtended& b);
  // A pair whose quotient is exact or lands in the denormal range.
  void quotient_pair(SoftExtended& a, SoftExtended& b);
  // Near the square of a 64-bit value or of a half-way point.
  SoftExtended near_square();
  // Values at, next to and between the Real store's rounding ties, near
  // 2^128 - 2^103 and in the subnormal range.
  SoftExtended store_value();
  // Values near integers and half-integers, near the 16- and 32-bit limits.
  SoftExtended integer_value();

 private:
  std::uint64_t sparse_significand();
  std::mt19937_64 random_;
};

}  // namespace vortanex::testing
