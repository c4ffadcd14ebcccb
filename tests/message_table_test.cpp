/*
 * Checks the lookup of message texts by number, the order of the table behind it, and the local
 * handler that turns a raised run-time error into a returned value.
 */
#include <gtest/gtest.h>

#include "runtime/message_table.h"
#include "numeric/runtime_error.h"

namespace vortanex {
namespace {

TEST(MessageTable, LooksUpErrorNumbersAndMessageNumbers) {
  struct Case {
    MessageNumber number;
    std::string_view text;
  };
  // Error number 6 and message number 0x1006 lead to the same text, while a number without an
  // entry gives "Unprintable error".
  const Case cases[] = {
      {6, "Overflow"},
      {0x1006, "Overflow"},
      {13, "Type mismatch"},
      {62, "Input past end of file"},
      {0x8008, " in "},
      {0x800C, " at address "},
      {0x9400, "No line number in "},
      {0x9A02, "R6002\r\n- floating point not loaded\r\n"},
      {0x9AFF, "\r\nrun-time error "},
      {99, "Unprintable error"},
      {0x8001, "Unprintable error"},
      {0xFFFF, "Unprintable error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_text(c.number), c.text) << std::hex << c.number;
  }
}

TEST(MessageTable, HoldsExactlyTheListedEntriesInOrder) {
  const auto table = message_table();
  ASSERT_EQ(table.size(), 34u);
  EXPECT_EQ(table.front().number, 0x1003);
  EXPECT_EQ(table.back().number, 0x9AFF);
  // Strictly rising numbers also rule out duplicates.
  for (std::size_t k = 1; k < table.size(); ++k) EXPECT_LT(table[k - 1].number, table[k].number);
}

TEST(LocalHandler, CatchesTheErrorAndStopsTheStatement) {
  bool after_failure_ran = false;
  const auto caught = under_local_handler([&] {
    raise_runtime_error(13);
    after_failure_ran = true;
  });
  ASSERT_TRUE(caught.has_value());
  EXPECT_EQ(caught->number, 13);
  EXPECT_FALSE(after_failure_ran);
  // A body that raises nothing yields an empty result, so callers can tell success from an error.
  EXPECT_FALSE(under_local_handler([] {}).has_value());
}

}  // namespace
}  // namespace vortanex
