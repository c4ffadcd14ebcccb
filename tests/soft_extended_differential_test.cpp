// The software extended format against the x87 unit, bit for bit: every
// operation on a table of edge values (all pairs) and on seeded random
// operands drawn where the hard cases are; results in all 80 bits, stores
// in all 32 or 64, and every fault.
#if defined(__x86_64__) || defined(__i386__)
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "numeric/floating_point.h"
#include "numeric/hardware_arithmetic.h"
#include "numeric/software_arithmetic.h"
#include "support/arithmetic_outcome.h"
#include "support/soft_operands.h"

namespace vortanex {
namespace {

using testing::apply;
using testing::describe;
using testing::is_binary;
using testing::name_of;
using testing::Operation;
using testing::Outcome;
using testing::SoftOperandSource;

// Counts a mismatch and reports the first few of each test.
class Differential : public ::testing::Test {
 protected:
  void SetUp() override {
    NumericState numeric;
    reset_floating_point(numeric);  // the program's precision and rounding
  }

  // Runs one operation on both implementations and compares the whole outcome, fault included.
  // Returns true when they agree, so a caller can stop a chain at the first difference. Unary
  // operations are given the same operand twice, and only the first is printed.
  bool check(Operation op, SoftExtended a, SoftExtended b) {
    ++operations_;
    const Outcome unit = apply<HardwareArithmetic>(op, a, b);
    const Outcome software = apply<SoftwareArithmetic>(op, a, b);
    if (unit == software) return true;
    // The eleventh and later mismatches are counted but not printed, which keeps a broken
    // operation from flooding the log.
    if (++mismatches_ <= 10) {
      ADD_FAILURE() << name_of(op) << "(" << describe(a) << (is_binary(op) ? ", " + describe(b) : "")
                    << "): unit " << describe(unit) << ", software " << describe(software);
    }
    return false;
  }

  // The final count fails the test as well, and shows how many mismatches there were beyond the
  // ten printed.
  void TearDown() override {
    EXPECT_EQ(mismatches_, 0u) << "of " << operations_ << " operations";
    RecordProperty("operations", std::to_string(operations_));
  }

  // Counts comparisons, not draws: AddAndSubtract makes three for each draw, so 200000 draws give
  // 600000.
  std::uint64_t operations_ = 0;
  std::uint64_t mismatches_ = 0;
};

// Only the edge value test walks this list; the random tests name their operations themselves. A
// new operation has to be added here to meet the edge values.
constexpr Operation ALL_OPERATIONS[] = {
    Operation::add,           Operation::subtract,        Operation::multiply,
    Operation::divide,        Operation::negate,          Operation::square_root,
    Operation::round_to_real, Operation::round_to_double, Operation::real_to_integer,
    Operation::real_to_integer32, Operation::compare_reals,
};

// With n edge values a unary operation runs n times and a binary one n x n times, so both orders
// of a pair and each value with itself are covered.
TEST_F(Differential, EveryOperationOnEveryPairOfEdgeValues) {
  for (const Operation op : ALL_OPERATIONS) {
    for (const SoftExtended a : testing::edge_values()) {
      if (!is_binary(op)) {
        check(op, a, a);
        continue;
      }
      for (const SoftExtended b : testing::edge_values()) check(op, a, b);
    }
  }
}

// Random operations per operation in the default run; the long run
// (VORTANEX_DIFFERENTIAL_OPERATIONS, see tests/CMakeLists.txt) sets more.
std::uint64_t random_operations() {
  // Unset means 200000 draws. Text that does not start with a number reads as 0, and then the
  // random tests draw nothing.
  const char* setting = std::getenv("VORTANEX_DIFFERENTIAL_OPERATIONS");
  return setting != nullptr ? std::strtoull(setting, nullptr, 10) : 200000;
}

// Each random test runs `draw` that many times: it draws operands and
// checks its operations on them.
void run_random(const std::function<void(SoftOperandSource&)>& draw) {
  // Each test starts again from the same seed, so a failure repeats whichever tests ran before it.
  SoftOperandSource source(0x5EEDF00Du);
  const std::uint64_t count = random_operations();
  for (std::uint64_t k = 0; k < count; ++k) draw(source);
}

TEST_F(Differential, AddAndSubtract) {
  run_random([&](SoftOperandSource& s) {
    // Exponent fields 1 to 0x7FFE are those of normal numbers; 0 and 0x7FFF are kept for zeros,
    // denormals, infinities and NaNs. One draw in four is left to any().
    const SoftExtended a = s.pick(4) == 0 ? s.any() : s.normal(1, 0x7FFE);
    const SoftExtended b = s.addend_for(a);
    check(Operation::add, a, b);
    check(Operation::subtract, a, b);
    // The swapped order must agree too, whichever operand is the larger.
    check(Operation::add, b, a);
  });
}

TEST_F(Differential, Multiply) {
  run_random([&](SoftOperandSource& s) {
    SoftExtended a, b;
    if (s.pick(4) == 0) {
      a = s.any();
      b = s.any();
    } else {
      s.product_pair(a, b);
    }
    check(Operation::multiply, a, b);
  });
}

TEST_F(Differential, Divide) {
  run_random([&](SoftOperandSource& s) {
    SoftExtended a, b;
    s.quotient_pair(a, b);
    // Clears the significand and the exponent but keeps the sign, so both +0 and -0 occur: a
    // sign_exponent of 0xC001 becomes 0x8000. With only the significand cleared, the value would
    // not be a proper zero of the format.
    if (s.pick(64) == 0) b.significand = 0, b.sign_exponent &= 0x8000;  // a zero divisor
    check(Operation::divide, a, b);
  });
}

TEST_F(Differential, SquareRootAndNegate) {
  run_random([&](SoftOperandSource& s) {
    const SoftExtended a = s.coin() ? s.near_square() : s.any();
    check(Operation::square_root, a, a);
    check(Operation::negate, a, a);
  });
}

TEST_F(Differential, StoresToRealAndDouble) {
  run_random([&](SoftOperandSource& s) {
    const SoftExtended a = s.pick(4) == 0 ? s.any() : s.store_value();
    SoftExtended d = a;
    // Half the time the double store gets its own exponent, with sign and significand kept. The
    // field runs from 15283 to 17482, which is 2^-1100 to 2^1099. That passes both ends of the
    // double range, from below the smallest subnormal 2^-1074 to above the largest exponent 1023.
    if (s.coin()) d.sign_exponent = static_cast<std::uint16_t>((a.sign_exponent & 0x8000) | (0x3FFF - 1100 + s.pick(2200)));
    check(Operation::round_to_real, a, a);
    check(Operation::round_to_double, d, d);
  });
}

TEST_F(Differential, IntegerConversions) {
  run_random([&](SoftOperandSource& s) {
    // The two conversions differ in range: 40000 is too large for the 16-bit one but fits the
    // 32-bit one, so one operand can give a fault and a value.
    const SoftExtended a = s.pick(4) == 0 ? s.any() : s.integer_value();
    check(Operation::real_to_integer, a, a);
    check(Operation::real_to_integer32, a, a);
  });
}

TEST_F(Differential, Comparisons) {
  run_random([&](SoftOperandSource& s) {
    const SoftExtended a = s.any();
    SoftExtended b = s.pick(3) == 0 ? s.any() : s.addend_for(a);
    // Equal operands would hardly ever come up by chance. The sign flip comes after the copy, so
    // about one draw in 64 compares a value with its own negative.
    if (s.pick(8) == 0) b = a;
    if (s.pick(8) == 0) b.sign_exponent ^= 0x8000;
    check(Operation::compare_reals, a, b);
  });
}

// What the program does: Reals and doubles widened, two operations, the
// store; the unit and the software keep the same bits all the way.
TEST_F(Differential, ExpressionsOfProgramValues) {
  const Operation binary[] = {Operation::add, Operation::subtract, Operation::multiply, Operation::divide};
  run_random([&](SoftOperandSource& s) {
    const SoftExtended a = s.program_value();
    const SoftExtended b = s.program_value();
    const SoftExtended c = s.program_value();
    const Operation first = binary[s.pick(4)];
    const Operation second = binary[s.pick(4)];
    // After a mismatch there is no common intermediate to go on with, so the draw ends.
    if (!check(first, a, b)) return;
    // check returns only a bool, so the result is computed again. The software's stands for both,
    // since they have just been found equal.
    const Outcome ab = apply<SoftwareArithmetic>(first, a, b);
    if (ab.fault) return;
    // All 80 bits go on to the second operation, with no rounding to a Real in between.
    const SoftExtended intermediate{ab.low, ab.high};
    if (!check(second, intermediate, c)) return;
    const Outcome abc = apply<SoftwareArithmetic>(second, intermediate, c);
    if (abc.fault) return;
    const SoftExtended result{abc.low, abc.high};
    check(Operation::round_to_real, result, result);
    check(Operation::square_root, result, result);
  });
}

// Widening: every kind of Real and double bit pattern, NaNs included,
// gives the unit's 80 bits.
TEST(DifferentialWidening, RealsAndDoublesWidenAsTheUnitLoadsThem) {
  SoftOperandSource source(99);
  std::uint64_t mismatches = 0;
  // Listed by hand because a random 32-bit draw hits one given pattern about once in 4 billion,
  // and the loop below makes only 200000.
  const std::uint32_t real_edges[] = {0, 0x80000000u, 1, 0x807FFFFFu, 0x00800000u, 0x7F7FFFFFu,
                                      0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7F800001u, 0xFFBFFFFFu};
  const std::uint64_t double_edges[] = {0, 0x8000000000000000u, 1, 0x000FFFFFFFFFFFFFu, 0x7FEFFFFFFFFFFFFFu,
                                        0x7FF0000000000000u, 0xFFF8000000000000u, 0x7FF0000000000001u,
                                        0x7FF7FFFFFFFFFFFFu, 0x4043BC8B5A4D6F2Cu};
  // The unit loads the value from memory, as the program does.
  const auto check = [&]<typename Binary, typename Bits>(Bits bits) {
    // volatile keeps the compiler from working out the widening itself, so the load happens at run
    // time.
    volatile Binary kept = std::bit_cast<Binary>(bits);
    const SoftExtended unit = to_soft_extended(ExtendedReal(static_cast<Binary>(kept)));
    const SoftExtended software = SoftwareArithmetic::widen(std::bit_cast<Binary>(bits));
    if (unit != software && ++mismatches <= 10) {
      ADD_FAILURE() << std::hex << sizeof(Binary) * 8 << "-bit " << bits << ": unit " << describe(unit)
                    << ", software " << describe(software);
    }
  };
  // Binary appears only in the body and cannot be deduced, so it has to be named on the call
  // operator. It must be as wide as the bits, or bit_cast does not compile.
  const auto check_real = [&](std::uint32_t bits) { check.template operator()<Real>(bits); };
  const auto check_double = [&](std::uint64_t bits) { check.template operator()<double>(bits); };
  for (const std::uint32_t bits : real_edges) check_real(bits);
  for (const std::uint64_t bits : double_edges) check_double(bits);
  for (int k = 0; k < 200000; ++k) {
    // One draw serves both widths: its low 32 bits as a Real, all 64 as a double. Random bits give
    // an exponent field of all zeros or all ones only 2 times in 2048, so half the doubles have
    // theirs forced to one of these, with sign and fraction kept.
    const std::uint64_t bits = source.bits();
    check_real(static_cast<std::uint32_t>(bits));
    // Exponent fields of every kind, the all-ones one included.
    check_double(source.coin() ? bits : (bits & 0x800FFFFFFFFFFFFFu) | (source.pick(3) == 0 ? 0 : 0x7FF0000000000000u));
  }
  EXPECT_EQ(mismatches, 0u);
}

// The Real overloads (a loop counter, a colour) take a Real as it is.
TEST(DifferentialWidening, RealConversionsAndComparisonsAgree) {
  SoftOperandSource source(5);
  for (int k = 0; k < 200000; ++k) {
    const auto left_bits = static_cast<std::uint32_t>(source.bits());
    // Either raw bits, NaNs included, or a multiple of one half from -35000 to 34999.5. A pick of
    // 70005 gives 2.5, a tie for the rounding, and the ends lie outside the 16-bit range.
    const Real left = source.coin() ? std::bit_cast<Real>(left_bits)
                                    : static_cast<Real>(static_cast<int>(source.pick(140000)) - 70000) / 2.0f;
    // One time in four the two are the same, so that equality is tested as well.
    const Real right = source.pick(4) == 0 ? left : std::bit_cast<Real>(static_cast<std::uint32_t>(source.bits()));
    volatile Real kept_left = left;
    volatile Real kept_right = right;
    ASSERT_EQ(HardwareArithmetic::compare_reals(static_cast<Real>(kept_left), static_cast<Real>(kept_right)),
              SoftwareArithmetic::compare_reals(left, right))
        << std::hexfloat << left << " vs " << right;
    for (const bool wide : {false, true}) {
      std::int64_t unit = 0;
      std::int64_t software = 0;
      // A fault leaves the assignment undone, so unit and software mean something only when
      // neither side faulted.
      const auto unit_fault = under_local_handler([&] {
        unit = wide ? HardwareArithmetic::real_to_integer32(static_cast<Real>(kept_left))
                    : HardwareArithmetic::real_to_integer(static_cast<Real>(kept_left));
      });
      const auto software_fault = under_local_handler([&] {
        software = wide ? SoftwareArithmetic::real_to_integer32(left) : SoftwareArithmetic::real_to_integer(left);
      });
      // Must come before the numbers are compared: the ASSERT leaves the test when just one side
      // faulted, so software_fault is read only when it holds a value.
      ASSERT_EQ(unit_fault.has_value(), software_fault.has_value()) << std::hexfloat << left;
      if (unit_fault) {
        ASSERT_EQ(unit_fault->number, software_fault->number);
      } else {
        ASSERT_EQ(unit, software) << std::hexfloat << left;
      }
    }
  }
}

}  // namespace
}  // namespace vortanex
#endif
