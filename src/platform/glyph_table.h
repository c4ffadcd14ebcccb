#pragma once
// The 8 x 16 glyph set of the PC character set (code page 437), generated at
// build time from the console fonts (see data/).
#include <array>
#include <cstdint>

namespace vortanex {

inline constexpr int GLYPH_WIDTH = 8;
inline constexpr int GLYPH_HEIGHT = 16;

// One glyph: 16 rows from the top, each a byte whose most significant bit
// is the leftmost pixel.
using Glyph = std::array<std::uint8_t, GLYPH_HEIGHT>;
using GlyphTable = std::array<Glyph, 256>;

const GlyphTable& glyph_table();

}  // namespace vortanex
