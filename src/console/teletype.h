#pragma once
// Direct console output: a teletype onto the screen when standard output is
// the console, bytes on standard output otherwise. Used by reports, the
// break and the bell; no printer echo, no colour change, no text window.
// On the console the teletype draws at the cursor (mode 0: the cell keeps
// its attribute; mode 12: the graphics text colour), CR goes to column 1,
// LF down a row, scrolling the whole screen on the last row, BEL rings the
// presenter's bell; the console's cursor moves with it. Failed writes to a
// redirected standard output are ignored: there is no one left to tell.
#include <cstdint>
#include <string_view>

namespace vortanex {

struct Runtime;

void direct_console_output(Runtime& runtime, std::uint8_t byte);
void direct_console_output(Runtime& runtime, std::string_view text);

// A line end through direct console output; the console's cursor follows
// it to column 1 of the next row.
void direct_line_end(Runtime& runtime);
// After a line end written through direct output: when standard output is
// not the console, the console's cursor moves to column 1 of the next row
// by the line-end rule, without scrolling. On the console the teletype has
// already moved it, and this does nothing.
void follow_direct_line_end(Runtime& runtime);

// The bell byte through direct console output, so that the display (or
// whatever standard output is) sounds it; nothing on the screen moves.
void sound_bell(Runtime& runtime);

}  // namespace vortanex
