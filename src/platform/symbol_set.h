#pragma once
// The character sets a terminal without graphics draws the picture with:
// how many dots each cell holds, and their names on the command line.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vortanex {

enum class SymbolSet : std::uint8_t {
  blocks,     // half blocks: 1 x 2 dots a cell, two colours
  quadrants,  // 2 x 2, two colours
  sextants,   // 2 x 3, two colours (Unicode 13 block sextants)
  braille,    // 2 x 4, one colour on the cell's background
};

struct SymbolSetName {
  std::string_view name;
  SymbolSet set;
};
inline constexpr std::array<SymbolSetName, 4> SYMBOL_SET_NAMES{{
    {"blocks", SymbolSet::blocks},
    {"quadrants", SymbolSet::quadrants},
    {"sextants", SymbolSet::sextants},
    {"braille", SymbolSet::braille},
}};

constexpr std::optional<SymbolSet> symbol_set_named(std::string_view name) {
  for (const SymbolSetName& entry : SYMBOL_SET_NAMES) {
    if (entry.name == name) return entry.set;
  }
  return std::nullopt;
}
constexpr std::string_view symbol_set_name(SymbolSet set) { return SYMBOL_SET_NAMES[static_cast<std::size_t>(set)].name; }

// Dots a cell holds across and down.
struct SymbolShape {
  int columns = 1;
  int rows = 2;
};
constexpr SymbolShape symbol_shape(SymbolSet set) {
  switch (set) {
    case SymbolSet::blocks: return {1, 2};
    case SymbolSet::quadrants: return {2, 2};
    case SymbolSet::sextants: return {2, 3};
    case SymbolSet::braille: return {2, 4};
  }
  return {1, 2};
}

}  // namespace vortanex
