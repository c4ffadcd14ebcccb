// The square root of the NO87 arithmetic: a 32-bit first estimate and one
// Newton step, each step rounded to 64 bits, so that the root may be one
// unit off in its last bit.
#include <cmath>
#include <cstdint>

#include "numeric/soft_square_root.h"

namespace vortanex {
namespace {

// floor(sqrt(n)) for n in [2^62, 2^64): a double guesses, integers check.
std::uint64_t integer_root_32(std::uint64_t n) {
  auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
  while (soft_parts::Wide{root} * root > n) --root;
  while (soft_parts::Wide{root + 1} * (root + 1) <= n) ++root;
  return root;
}

}  // namespace

SoftExtended soft::newton_square_root(SoftExtended x) {
  const SoftClass x_class = classify(x);
  if (x_class != SoftClass::finite || x.negative()) [[unlikely]] {
    return *soft_parts::special_square_root(x, x_class);
  }
  // The estimate: the root rounded down to 32 significant bits, which are
  // the integer root of the radicand's top 64 bits.
  const soft_parts::Radicand r = soft_parts::radicand_of(x);
  const std::uint64_t estimate_bits = integer_root_32(r.significand >> (64 - r.shift));
  const SoftExtended estimate{
      estimate_bits << 32,
      static_cast<std::uint16_t>(r.half_exponent + 63 + soft_format::EXPONENT_BIAS)};
  // (estimate + x / estimate) / 2: the sum is positive and far inside the
  // normal range (a root's exponent is about half the operand's), so
  // halving it only lowers the exponent.
  SoftExtended root = add(estimate, divide(x, estimate));
  --root.sign_exponent;
  return root;
}

}  // namespace vortanex
