/*
 * Appends escape sequences and UTF-8 text to a string the caller owns. Nothing here clears that
 * string, so the order of the calls is the order in which the terminal sees their effect. A cell's
 * look goes through rendition, which opens the sequence, lets colour add its parts and closes it.
 */
#include "platform/terminal/escape_writer.h"

#include <charconv>

namespace vortanex::escape {
namespace {

// Continues the list that rendition has opened, so every part starts with ';'. The default colour
// adds nothing, because the leading 0 has already restored it.
void colour(std::string& out, TerminalColour c, bool background) {
  if (c.value == TerminalColour::DEFAULT) return;
  if ((c.value & TerminalColour::TRUE_COLOUR) != 0) {
    out += background ? ";48;2;" : ";38;2;";
    append_number(out, static_cast<int>((c.value >> 16) & 0xFF));
    out += ';';
    append_number(out, static_cast<int>((c.value >> 8) & 0xFF));
    out += ';';
    append_number(out, static_cast<int>(c.value & 0xFF));
    return;
  }
  const int i = static_cast<int>(c.value & 0x0F);
  out += ';';
  // Colours 0 to 7 and 8 to 15 have separate ranges: background 12 gives 100 + 4 = 104.
  append_number(out, (i < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + (i & 7));
}

}  // namespace

// The lead byte tells the length and each later byte carries six bits: U+2580 becomes E2 96 80.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_number(std::string& out, int value) {
  // Room for any 32-bit int with its sign; to_chars writes no closing null, so its end pointer
  // bounds the append.
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void move_to(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, column + 1);
  out += 'H';
}

void rendition(std::string& out, const TerminalCell& cell) {
  // The 0 resets everything first, so blink or reverse from an earlier cell cannot linger.
  out += "\x1b[0";
  if (cell.blink) out += ";5";
  if (cell.reverse) out += ";7";
  colour(out, cell.foreground, false);
  colour(out, cell.background, true);
  out += 'm';
}

void cursor_shape(std::string& out, TerminalCursorShape shape) {
  switch (shape) {
    case TerminalCursorShape::hidden: out += "\x1b[?25l"; return;
    // Blinking, as the PC's hardware cursor blinks.
    case TerminalCursorShape::underline: out += "\x1b[3 q\x1b[?25h"; return;
    case TerminalCursorShape::block: out += "\x1b[1 q\x1b[?25h"; return;
  }
}

}  // namespace vortanex::escape
