#pragma once
// Inside the console (the text console, the teletype, the screen modes, the
// graphics and line input); programs use text_console.h. The character
// cells in either mode, and the steps every screen operation is built
// from. Rows and columns count from 1.
#include <cstdint>

#include "platform/text_attribute.h"

namespace vortanex {

struct Runtime;

// The work that start-up leaves to the program's first screen operation (a
// scroll when the cursor was found on the last row, the mode when the
// display's matched no mode of the table); also marks the display as used.
// Every console and graphics operation calls it first.
void begin_screen_operation(Runtime& runtime);

// The attribute of written characters in the current mode: the text
// attribute in mode 0, the graphics text colour on black in mode 12.
TextAttribute current_text_attribute(const Runtime& runtime);
// One character cell: in mode 0 the byte and the attribute; in mode 12 the
// glyph in the attribute's foreground on its background, and the cell
// keeps the byte and attribute as a copy of the text.
void put_text_cell(Runtime& runtime, int row, int column, std::uint8_t character,
                   TextAttribute attribute);
// Rows first..last as blanks in the attribute (mode 12: background pixels).
void blank_text_rows(Runtime& runtime, int first_row, int last_row, TextAttribute attribute);
// Rows top..bottom move up by one; the bottom row becomes blank.
void scroll_text_rows(Runtime& runtime, int top, int bottom, TextAttribute attribute);

// The cursor moves by the line-end rule, scrolling the window when needed;
// nothing is copied anywhere.
void advance_line(Runtime& runtime);
// Puts the visible hardware cursor where the console's cursor is (row,
// column, shown or hidden) in screen memory. The cursor is shown only in
// mode 0 while the cursor-visible flag is on; its shape is left to its
// owner (line input sets screen.cursor_shape). A cursor in the pending-wrap
// column is shown on the last column.
void sync_hardware_cursor(Runtime& runtime);
// A new text grid in the current mode: the screen is blanked, the window
// becomes rows 1..rows-1, the cursor goes to row 1, column 1, and the key
// labels are drawn again when shown.
void set_text_geometry(Runtime& runtime, int columns, int rows);

}  // namespace vortanex
