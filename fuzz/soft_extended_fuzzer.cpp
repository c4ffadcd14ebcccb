// Arbitrary 80-bit patterns into every operation of the software extended
// format and of the x87 unit: the two must give the same bits and the same
// fault, whatever the encoding (NaNs, denormals, unsupported ones).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "numeric/floating_point.h"
#include "support/arithmetic_outcome.h"

namespace {

using vortanex::SoftExtended;
using vortanex::testing::Operation;

SoftExtended pattern(const std::uint8_t* bytes) {
  SoftExtended x;
  std::memcpy(&x.significand, bytes, 8);
  std::memcpy(&x.sign_exponent, bytes + 8, 2);
  return x;
}

}  // namespace

// One byte picks the operation, then two 10-byte operands.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 21) return 0;
  static const bool ready = [] {
    vortanex::NumericState numeric;
    vortanex::reset_floating_point(numeric);
    return true;
  }();
  (void)ready;
  const auto op = static_cast<Operation>(data[0] % (static_cast<int>(Operation::compare_reals) + 1));
  const SoftExtended a = pattern(data + 1);
  const SoftExtended b = pattern(data + 11);
  const auto unit = vortanex::testing::apply<vortanex::HardwareArithmetic>(op, a, b);
  const auto software = vortanex::testing::apply<vortanex::SoftwareArithmetic>(op, a, b);
  if (!(unit == software)) {
    std::fprintf(stderr, "%s(%s, %s): unit %s, software %s\n", vortanex::testing::name_of(op),
                 vortanex::testing::describe(a).c_str(), vortanex::testing::describe(b).c_str(),
                 vortanex::testing::describe(unit).c_str(), vortanex::testing::describe(software).c_str());
    __builtin_trap();
  }
  // NO87 differs only in its square root and its store, and never crashes.
  (void)vortanex::testing::apply<vortanex::No87Arithmetic>(op, a, b);
  return 0;
}
