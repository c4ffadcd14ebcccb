// The 8 x 16 glyph set and the code page 437 table behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "platform/cp437.h"
#include "platform/glyph_table.h"

namespace vortanex {
namespace {

bool blank(const Glyph& glyph) {
  return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
}

TEST(GlyphTable, OnlyTheBlankCharactersAreBlank) {
  const GlyphTable& glyphs = glyph_table();
  for (int byte = 0; byte < 256; ++byte) {
    const bool expected_blank = byte == 0 || byte == 32 || byte == 255;
    EXPECT_EQ(blank(glyphs[static_cast<std::size_t>(byte)]), expected_blank) << "byte " << byte;
  }
}

TEST(GlyphTable, EveryVisibleCharacterHasAGlyphOfItsOwn) {
  // Two characters drawn alike would mean a stand-in, e.g. a single box
  // line for a double one.
  const GlyphTable& glyphs = glyph_table();
  std::set<Glyph> seen;
  for (int byte = 1; byte < 255; ++byte) {
    if (byte == 32) continue;
    EXPECT_TRUE(seen.insert(glyphs[static_cast<std::size_t>(byte)]).second) << "byte " << byte;
  }
}

TEST(GlyphTable, BlocksFillTheirPartOfTheCell) {
  const GlyphTable& glyphs = glyph_table();
  EXPECT_TRUE(std::all_of(glyphs[0xDB].begin(), glyphs[0xDB].end(), [](std::uint8_t r) { return r == 0xFF; }));
  for (int row = 0; row < GLYPH_HEIGHT; ++row) {
    EXPECT_EQ(glyphs[0xDD][static_cast<std::size_t>(row)], 0xF0) << row;  // left half
    EXPECT_EQ(glyphs[0xDF][static_cast<std::size_t>(row)], row < 8 ? 0xFF : 0x00) << row;  // upper half
  }
}

TEST(Cp437, EveryByteHasADistinctCodePoint) {
  std::set<char32_t> points;
  for (int byte = 0; byte < 256; ++byte) points.insert(cp437_to_unicode(static_cast<std::uint8_t>(byte)));
  EXPECT_EQ(points.size(), 256u);
  const std::pair<std::uint8_t, char32_t> samples[] = {
      {0x41, U'A'}, {0x1B, 0x2190}, {0x7F, 0x2302}, {0xB3, 0x2502}, {0xBA, 0x2551},
      {0xC9, 0x2554}, {0xE1, 0x00DF}, {0xFA, 0x00B7}, {0xF9, 0x2219}, {0xFF, 0x00A0},
  };
  for (const auto& [byte, point] : samples) EXPECT_EQ(cp437_to_unicode(byte), point) << int(byte);
}

TEST(Cp437, UnicodeLeadsBackToItsByte) {
  for (int byte = 127; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(b)), std::optional<std::uint8_t>(b)) << byte;
  }
  EXPECT_EQ(unicode_to_cp437(U'\r'), std::optional<std::uint8_t>(13));  // below 128: itself
  EXPECT_EQ(unicode_to_cp437(0x20AC), std::nullopt);                    // the euro sign has no byte
  EXPECT_EQ(unicode_to_cp437(0x263A), std::nullopt);                    // a control byte's symbol
}

}  // namespace
}  // namespace vortanex
