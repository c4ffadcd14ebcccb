#pragma once
// The text console: writing characters and line ends, colours, the cursor,
// the text window and the key-label row. Invalid arguments raise "Illegal
// function call" and change nothing.
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/text.h"

namespace vortanex {

struct Process;

// Takes over the display as the presenter found it (start-up); records
// what the end gives back. Nothing on the screen changes.
void console_startup(Process& process);

void write_char(Process& process, std::uint8_t character);
void write_line_end(Process& process);
void print_text(Process& process, std::string_view text, bool line_end);
void set_color(Process& process, std::optional<int> foreground, std::optional<int> background,
               std::optional<int> border = std::nullopt);
void clear_screen(Process& process);
void locate_cursor(Process& process, std::optional<int> row, std::optional<int> column,
                   std::optional<int> visible);
void set_text_width(Process& process, std::optional<int> columns, std::optional<int> rows);
void show_key_labels(Process& process);
// The bell byte through direct console output; nothing on the screen moves.
void sound_bell(Process& process);

// Direct console output: a teletype onto the screen when standard output is
// the console, bytes on standard output otherwise. Used by reports, the
// break and the bell; no printer echo, no colour change, no text window.
void direct_console_output(Process& process, std::uint8_t byte);
void direct_console_output(Process& process, std::string_view text);
// After a line end written through direct output: the console's cursor
// moves to column 1 of the next row by the line-end rule, without scrolling.
void follow_direct_line_end(Process& process);

// Puts the visible hardware cursor where the console's cursor is (row,
// column, shown or hidden) in screen memory.
void sync_hardware_cursor(Process& process);

}  // namespace vortanex
