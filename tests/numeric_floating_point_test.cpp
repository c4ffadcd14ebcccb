// Start-up of the arithmetic: NO87 and the control word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/floating_point.h"
#if VORTANEX_HAS_X87
#include "numeric/x87_unit.h"
#endif
#include "support/test_process.h"

namespace vortanex {
namespace {

// One start-up: the environment given, the text expected in startup_message, and whether software
// arithmetic is requested. The last two are separate because a blank or empty value yields no text
// yet still makes the request.
struct No87Case {
  const char* what;
  std::vector<std::string> environment;
  std::string written;
  bool software_requested;
};

TEST(InitFloatingPoint, No87GivesItsValueAndRequestsSoftwareArithmetic) {
  // Only the blanks straight after the equal sign are dropped. "NO87=  two  words  " loses its two
  // leading blanks and keeps the inner and trailing ones.
  const No87Case cases[] = {
      {"no environment", {}, "", false},
      {"blanks then a word", {"NO87=   Emulating"}, "Emulating", true},
      {"the rest is written unchanged", {"NO87=  two  words  "}, "two  words  ", true},
      {"blanks only", {"NO87=    "}, "", true},
      {"empty value", {"NO87="}, "", true},
      {"only code 32 is a blank", {"NO87=\tx"}, "\tx", true},
      {"lower case is not recognised", {"no87=word"}, "", false},
      {"mixed case is not recognised", {"No87=word"}, "", false},
      {"a longer name is not recognised", {"NO87X=word", "NO870=word"}, "", false},
      {"the name must start the entry", {"XNO87=word"}, "", false},
      {"without the equal sign", {"NO87"}, "", false},
      {"the first matching entry wins",
       {"PATH=/bin", "NO87=first", "NO87=second"},
       "first",
       true},
      {"a blank first match still ends the scan", {"NO87= ", "NO87=second"}, "", true},
      {"unrecognised entries are passed over", {"no87=a", "HOME=/", "NO87=b"}, "b", true},
  };
  for (const No87Case& c : cases) {
    // A fresh process for each row, so that no message or flag from an earlier start-up can
    // satisfy the checks.
    testing::TestProcess p;
    p->machine.environment.entries = c.environment;
    EXPECT_TRUE(init_floating_point(p->numeric, p->machine)) << c.what;
    EXPECT_EQ(p->numeric.startup_message, c.written) << c.what;
    EXPECT_EQ(p.stdout_bytes, "") << "written by start-up, not here: " << c.what;
    EXPECT_EQ(p->numeric.software_requested, c.software_requested) << c.what;
    EXPECT_EQ(p->numeric.arithmetic, c.software_requested ? Arithmetic::no87 : HOST_ARITHMETIC) << c.what;
    EXPECT_TRUE(p->numeric.initialised) << c.what;
  }
}

// NO87 wins over everything; without it the run uses what it is set to use
// (the host's own arithmetic unless a test asks for the x87-exact
// software), and without a unit never the hardware.
TEST(InitFloatingPoint, SelectsTheArithmeticOnce) {
  struct Case {
    const char* what;
    Arithmetic without_no87;
    bool no87;
    Arithmetic selected;
  };
  const Case cases[] = {
      {"the host's own", HOST_ARITHMETIC, false, HOST_ARITHMETIC},
      {"x87-exact software asked for", Arithmetic::software, false, Arithmetic::software},
      {"NO87 over the host's own", HOST_ARITHMETIC, true, Arithmetic::no87},
      {"NO87 over the x87-exact software", Arithmetic::software, true, Arithmetic::no87},
      {"the unit asked for", Arithmetic::hardware, false,
       VORTANEX_HAS_X87 ? Arithmetic::hardware : Arithmetic::software},
  };
  for (const Case& c : cases) {
    testing::TestProcess p;
    // Both settings must be in place before the call below, which makes the selection.
    p->numeric.without_no87 = c.without_no87;
    if (c.no87) p->machine.environment.entries = {"NO87=on"};
    EXPECT_TRUE(init_floating_point(p->numeric, p->machine)) << c.what;
    EXPECT_EQ(p->numeric.arithmetic, c.selected) << c.what;
  }
}

#if VORTANEX_HAS_X87
using x87::FP_CONTROL_WORD;
using x87::HARDWARE_CONTROL_WORD;
using x87::PRECISION_AND_ROUNDING_FIELDS;

// Reads the unit's 16-bit control word through memory. The volatile asm keeps the compiler from
// dropping the read or reusing an earlier result.
unsigned short stored_control_word() {
  unsigned short word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

// The loaded word stays in force for later x87 arithmetic on this thread until another one is
// loaded.
void load_control_word(unsigned short word) { asm volatile("fldcw %0" : : "m"(word)); }

// Shows the precision in force by its effect. 2^-63 is the last bit of a 64-bit significand at 1,
// so the result is 2^-63 at full precision, and 0 when the sum is cut to 53 bits. The volatile
// operands force the addition to happen at run time.
long double last_bit_after_adding_to_one() {
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-63L;
  return (one + tiny) - one;
}

TEST(ResetFloatingPoint, RestoresSixtyFourBitPrecisionAndRoundToNearest) {
  testing::TestProcess p;
  // In 0x0E7F, bits 8-9 are binary 10 (53 bits) and bits 10-11 are binary 11 (toward zero), so
  // both fields differ from what the reset must restore.
  load_control_word(0x0E7F);  // 53-bit precision, round toward zero
  // Proves that the altered word took effect; otherwise the final check could pass without any
  // reset.
  ASSERT_EQ(last_bit_after_adding_to_one(), 0.0L);
  reset_floating_point(p->numeric);
  EXPECT_EQ(stored_control_word() & PRECISION_AND_ROUNDING_FIELDS,
            FP_CONTROL_WORD & PRECISION_AND_ROUNDING_FIELDS);
  EXPECT_EQ(stored_control_word(), HARDWARE_CONTROL_WORD);
  EXPECT_EQ(last_bit_after_adding_to_one(), 0x1p-63L);
}

TEST(InitFloatingPoint, LoadsTheControlWordAndShutdownEnds) {
  testing::TestProcess p;
  // Here bits 10-11 are 0, already round to nearest, so precision is the field start-up has to
  // change.
  load_control_word(0x027F);  // 53-bit precision
  ASSERT_TRUE(init_floating_point(p->numeric, p->machine));
  EXPECT_EQ(stored_control_word(), HARDWARE_CONTROL_WORD);
  shutdown_floating_point(p->numeric);
  EXPECT_FALSE(p->numeric.initialised);
}
#endif

}  // namespace
}  // namespace vortanex
