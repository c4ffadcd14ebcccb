#pragma once
// Reads back the text that the console drew onto the graphics screen as
// glyph pixels (the closing "DONE ", reports, the end-of-run prompt), so
// that a terminal that cannot show the picture sharply can show it as text.
#include <string>
#include <vector>

#include "platform/glyph_table.h"
#include "platform/screen_memory.h"

namespace vortanex {

class GlyphReader {
 public:
  explicit GlyphReader(const GlyphTable& glyphs);
  // The 30 rows of the 80 x 30 text grid over the picture, as code page
  // 437 bytes: a cell holding exactly one glyph in one colour on black
  // reads as that character, every other cell (blank, or with dots of the
  // picture) as a blank. Trailing blanks are dropped.
  std::vector<std::string> read_rows(const ScreenMemory& screen) const;

 private:
  struct Pattern {
    std::uint64_t upper = 0, lower = 0;
    std::uint8_t character = 0;
    friend bool operator<(const Pattern& a, const Pattern& b) {
      return a.upper != b.upper ? a.upper < b.upper : a.lower < b.lower;
    }
  };
  std::vector<Pattern> patterns_;  // sorted; blank glyphs left out
};

}  // namespace vortanex
