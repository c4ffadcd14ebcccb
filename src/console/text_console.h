#pragma once
// The text console: writing characters and line ends, colours, the cursor,
// the text window and the key-label row. Invalid arguments raise "Illegal
// function call" and change nothing.
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_state.h"
#include "numeric/text.h"

namespace vortanex {

struct Runtime;

// Takes over the display as the presenter found it (start-up); records
// what the end gives back. Nothing on the screen changes.
void console_startup(Runtime& runtime);

void write_char(Runtime& runtime, std::uint8_t character);
void write_line_end(Runtime& runtime);
void print_text(Runtime& runtime, std::string_view text, bool line_end);
void set_color(Runtime& runtime, std::optional<int> foreground, std::optional<int> background,
               std::optional<int> border = std::nullopt);
void clear_screen(Runtime& runtime);
void locate_cursor(Runtime& runtime, std::optional<int> row, std::optional<int> column,
                   std::optional<int> visible);
void set_text_width(Runtime& runtime, std::optional<int> columns, std::optional<int> rows);
void show_key_labels(Runtime& runtime);
// The bell byte through direct console output; nothing on the screen moves.
void sound_bell(Runtime& runtime);

// Direct console output: a teletype onto the screen when standard output is
// the console, bytes on standard output otherwise. Used by reports, the
// break and the bell; no printer echo, no colour change, no text window.
// On the console the teletype draws at the cursor (mode 0: the cell keeps
// its attribute; mode 12: the graphics text colour), CR goes to column 1,
// LF down a row, scrolling the whole screen on the last row, BEL rings the
// presenter's bell; the console's cursor moves with it. Failed writes to a
// redirected standard output are ignored: there is no one left to tell.
void direct_console_output(Runtime& runtime, std::uint8_t byte);
void direct_console_output(Runtime& runtime, std::string_view text);
// After a line end written through direct output: when standard output is
// not the console, the console's cursor moves to column 1 of the next row
// by the line-end rule, without scrolling. On the console the teletype has
// already moved it, and this does nothing.
void follow_direct_line_end(Runtime& runtime);

// Puts the visible hardware cursor where the console's cursor is (row,
// column, shown or hidden) in screen memory. The cursor is shown only in
// mode 0 while the cursor-visible flag is on; its shape is left to its
// owner (line input sets screen.cursor_shape). A cursor in the pending-wrap
// column is shown on the last column.
void sync_hardware_cursor(Runtime& runtime);

// Gives the display back as start-up found it: the start-up mode and
// geometry (set afresh, clearing the screen, when they differ), key labels
// off, the start-up cursor shape and visibility.
void restore_startup_display(Runtime& runtime);

// Building blocks shared by the console, the mode switch and the graphics
// text. Rows and columns count from 1.

// The work that start-up leaves to the program's first screen operation (a
// scroll when the cursor was found on the last row, the mode when the
// display's matched no mode of the table); also marks the display as used.
// Every console and graphics operation calls it first.
void begin_screen_operation(Runtime& runtime);
// The attribute of written characters in the current mode: the text
// attribute in mode 0, the graphics text colour on black in mode 12.
TextAttribute current_text_attribute(const Runtime& runtime);
// One character cell: in mode 0 the byte and the attribute; in mode 12 the
// glyph in the attribute's foreground on its background (bits 6-4), and the
// cell keeps the byte and attribute as a copy of the text.
void put_text_cell(Runtime& runtime, int row, int column, std::uint8_t character,
                   TextAttribute attribute);
// Rows first..last as blanks in the attribute (mode 12: background pixels).
void blank_text_rows(Runtime& runtime, int first_row, int last_row, TextAttribute attribute);
// Rows top..bottom move up by one; the bottom row becomes blank.
void scroll_text_rows(Runtime& runtime, int top, int bottom, TextAttribute attribute);
// The cursor moves by the line-end rule, scrolling the window when needed;
// nothing is copied anywhere.
void advance_line(Runtime& runtime);
// What write_char and write_line_end copy outside the screen: to the printer
// while the echo is on, or to standard output when that is not the console;
// neither while line input runs. A failed write is "Device I/O error".
void copy_console_output(Runtime& runtime, std::string_view bytes);

}  // namespace vortanex
