/*
 * Checks how define_soft_key maps a key number to one of twelve text slots, cuts the text and
 * keeps the labels on row 25 up to date. The last test carries a text stored this way through
 * input_fields, where its carriage return ends the reply.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/line_input/line_input.h"
#include "console/text_helpers.h"
#include "line_input_script.h"

namespace vortanex {
namespace {

using testing::LineInputProcess;

TEST(DefineSoftKey, StoresTheTextOfF1ToF12) {
  struct Case {
    int number;
    std::optional<std::size_t> slot;  // none: accepted and unused
  };
  const Case cases[] = {{1, 0}, {5, 4}, {10, 9}, {30, 10}, {31, 11}, {15, std::nullopt}, {26, std::nullopt}};
  for (const Case& c : cases) {
    LineInputProcess p;
    define_soft_key(*p.process, c.number, "RUN");
    for (std::size_t slot = 0; slot < 12; ++slot) {
      // An empty slot equals no index, so for 15 and 26 all twelve texts have to stay empty.
      EXPECT_EQ(p.process->console.soft_keys.texts[slot], slot == c.slot ? "RUN" : "") << c.number << " slot " << slot;
    }
  }
}

TEST(DefineSoftKey, OtherNumbersAreIllegal) {
  for (const int number : {0, -1, 11, 14, 27, 29, 32, 256}) {
    LineInputProcess p;
    try {
      define_soft_key(*p.process, number, "X");
      ADD_FAILURE() << number << " accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, error::ILLEGAL_FUNCTION_CALL) << number;
    }
  }
}

TEST(DefineSoftKey, KeepsFifteenCharactersAndRedrawsShownLabels) {
  LineInputProcess p;
  define_soft_key(*p.process, 2, "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(p.process->console.soft_keys.texts[1], "ABCDEFGHIJKLMNO");
  EXPECT_EQ(p.row(25), "");  // labels off: nothing drawn

  // Setting the flag draws nothing by itself; the next definition redraws the row, key 2's earlier
  // text included.
  p.process->console.key_labels_shown = true;
  define_soft_key(*p.process, 10, concat_text("QUIT,0", char_to_text(13)));
  EXPECT_EQ(p.row(25).substr(8, 7), "2ABCDEF");
  EXPECT_EQ(p.row(25).substr(72, 7), "10QUIT,");
}

TEST(DefineSoftKey, F10EndsTheReplyWithQuit) {
  LineInputProcess p;
  define_soft_key(*p.process, 10, concat_text("QUIT,0", char_to_text(13)));
  p.script({KeyEvent::named(Key::f10)});
  EXPECT_EQ(testing::describe_values(p.ask("TO QUIT PRESS KEY F10 - ENTER STAR COORDINATES X,Y", {FieldKind::text, FieldKind::text})),
            "\"QUIT\" \"0\"");
  // The reply used up the carriage return too, so nothing is left to answer the next prompt.
  EXPECT_EQ(p.process->console.pending_soft_key, "");
}

}  // namespace
}  // namespace vortanex
