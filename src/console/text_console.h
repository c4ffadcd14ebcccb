#pragma once
// The text console: writing characters and line ends, colours, the cursor,
// the text window, the key-label row and the soft keys. Invalid arguments
// raise "Illegal function call" and change nothing.
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/console_state.h"
#include "numeric/text.h"

namespace vortanex {

struct Runtime;

void write_char(Runtime& runtime, std::uint8_t character);
void write_line_end(Runtime& runtime);
void print_text(Runtime& runtime, std::string_view text, bool line_end);
// The text from the cursor on, as if written character by character with
// write_char (wrapping after the last column, no fit test), but copied out
// a row's piece at a time.
void write_text(Runtime& runtime, std::string_view text);
void set_color(Runtime& runtime, std::optional<int> foreground, std::optional<int> background,
               std::optional<int> border = std::nullopt);
void clear_screen(Runtime& runtime);
void locate_cursor(Runtime& runtime, std::optional<int> row, std::optional<int> column,
                   std::optional<int> visible);
void set_text_width(Runtime& runtime, std::optional<int> columns, std::optional<int> rows);
void show_key_labels(Runtime& runtime);

// F1..F10 are 1..10, F11 is 30, F12 is 31; 15..26 are accepted and unused;
// every other number is "Illegal function call".
void define_soft_key(Runtime& runtime, int key_number, std::string_view text);

}  // namespace vortanex
