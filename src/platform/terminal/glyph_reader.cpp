/*
 * Recognises characters in the picture by exact comparison of their dots. The constructor packs
 * each glyph's 16 rows into two 64-bit numbers and sorts them; read_rows builds the same kind of
 * key from each cell and finds it by binary search. Both sides must therefore keep the same order
 * of rows and bits.
 */
#include "platform/terminal/glyph_reader.h"

#include <algorithm>
#include <cstring>

namespace vortanex {
namespace {

constexpr int GRID_COLUMNS = PIXEL_WIDTH / GLYPH_WIDTH;
constexpr int GRID_ROWS = PIXEL_HEIGHT / GLYPH_HEIGHT;

// The first glyph with a pattern wins (the lower code: 'A' rather than a
// look-alike further up the table).
std::uint64_t pack(const std::uint8_t* rows) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | rows[i];
  return value;
}

}  // namespace

GlyphReader::GlyphReader(const GlyphTable& glyphs) {
  for (int c = 0; c < 256; ++c) {
    const Glyph& g = glyphs[static_cast<std::size_t>(c)];
    Pattern p{pack(g.data()), pack(g.data() + 8), static_cast<std::uint8_t>(c)};
    // A cell without dots becomes a space before any search, so a blank pattern would never be
    // looked up.
    if (p.upper == 0 && p.lower == 0) continue;
    patterns_.push_back(p);
  }
  // The comparison ignores the character, so stability keeps equal patterns in code order, and
  // lower_bound then lands on the lowest code.
  std::stable_sort(patterns_.begin(), patterns_.end());
}

std::vector<std::string> GlyphReader::read_rows(const ScreenMemory& screen) const {
  std::vector<std::string> rows(GRID_ROWS);
  for (int r = 0; r < GRID_ROWS; ++r) {
    std::string& text = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < GRID_COLUMNS; ++c) {
      std::uint8_t bits[GLYPH_HEIGHT] = {};
      std::uint8_t colour = 0;
      bool one_colour = true;
      for (int y = 0; y < GLYPH_HEIGHT && one_colour; ++y) {
        const std::uint8_t* line = &screen.pixels[static_cast<std::size_t>((r * GLYPH_HEIGHT + y) * PIXEL_WIDTH + c * GLYPH_WIDTH)];
        std::uint64_t eight;
        // Tests eight one-byte pixels at once; the copy avoids a misaligned read.
        std::memcpy(&eight, line, sizeof eight);
        if (eight == 0) continue;  // a black line of the cell: the common case
        for (int x = 0; x < GLYPH_WIDTH; ++x) {
          if (line[x] == 0) continue;
          if (colour == 0) colour = line[x];
          if (line[x] != colour) one_colour = false;
          // The leftmost pixel is the top bit: x = 2 sets 0x20.
          bits[y] = static_cast<std::uint8_t>(bits[y] | (0x80 >> x));
        }
      }
      char character = ' ';
      // A second colour stops the scan early and leaves bits incomplete, so the flag is tested
      // before a key is made.
      if (one_colour && colour != 0) {
        const Pattern key{pack(bits), pack(bits + 8), 0};
        const auto it = std::lower_bound(patterns_.begin(), patterns_.end(), key);
        if (it != patterns_.end() && it->upper == key.upper && it->lower == key.lower) {
          character = static_cast<char>(it->character);
        }
      }
      text.push_back(character);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  return rows;
}

}  // namespace vortanex
