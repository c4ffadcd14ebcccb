// The key-label row: for each key, its number, a field with the start of its
// text (reverse when the key has a text), and a blank; 8 columns per key.
// Only the screen is written; the cursor does not move.
#include <string>

#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

// Control characters in a label are shown as glyphs that stand for them.
std::uint8_t label_glyph(std::uint8_t character) {
  switch (character) {
    case 0: return ' ';
    case 7: return 14;
    case 8: return 254;
    case 9: return 26;
    case 10: return '<';
    case 11: return 127;
    case 12: return 22;
    case 13: return 27;
    case 28: return 16;
    case 29: return 17;
    case 30: return 24;
    case 31: return 25;
    default: return character;
  }
}

}  // namespace

void show_key_labels(Runtime& runtime) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  const int row = console.rows;
  if (!console.key_labels_shown) {
    blank_text_rows(runtime, row, row, console.fill_attribute);
    return;
  }
  const TextAttribute plain = current_text_attribute(runtime);
  int column = 1;
  for (int key = 1; key <= console.width / 8; ++key) {
    const std::string number = std::to_string(key);
    for (const char digit : number) put_text_cell(runtime, row, column++, static_cast<std::uint8_t>(digit), plain);
    const Text& text = console.soft_keys.texts[static_cast<std::size_t>(key - 1)];
    const TextAttribute field = text.empty() ? plain : console.label_attribute;
    const std::size_t field_width = 7 - number.size();
    for (std::size_t i = 0; i < field_width; ++i) {
      const std::uint8_t shown = i < text.size() ? label_glyph(static_cast<std::uint8_t>(text[i])) : ' ';
      put_text_cell(runtime, row, column++, shown, field);
    }
    put_text_cell(runtime, row, column++, ' ', plain);
  }
}

}  // namespace vortanex
