#include "platform/terminal/grid_painter.h"

#include "platform/terminal/escape_writer.h"

namespace vortanex {
namespace {

bool same_rendition(const TerminalCell& a, const TerminalCell& b) {
  return a.foreground == b.foreground && a.background == b.background && a.blink == b.blink &&
         a.reverse == b.reverse;
}

}  // namespace

void GridPainter::paint(const TerminalGrid& wanted, std::string& out) {
  const bool full = !valid_ || shown_.columns != wanted.columns || shown_.rows != wanted.rows;
  if (full) {
    // Start from a cleared screen: only cells that differ from a blank
    // in the default colours need sending then.
    out += "\x1b[0m\x1b[2J";
    shown_ = TerminalGrid(wanted.columns, wanted.rows);
    cursor_known_ = false;
  }
  int at_row = -1, at_column = -1;  // where the terminal's cursor stands, if known
  bool painted = false;
  const TerminalCell* pen = nullptr;   // the rendition in effect, if known
  TerminalCell pen_cell;
  for (int r = 0; r < wanted.rows; ++r) {
    for (int c = 0; c < wanted.columns; ++c) {
      const TerminalCell& want = wanted.at(r, c);
      TerminalCell& have = shown_.at(r, c);
      if (want.image) {
        have = want;
        continue;
      }
      if (want == have) continue;
      if (r != at_row || c != at_column) escape::move_to(out, r, c);
      if (pen == nullptr || !same_rendition(pen_cell, want)) {
        escape::rendition(out, want);
        pen_cell = want;
        pen = &pen_cell;
      }
      escape::append_utf8(out, want.character);
      have = want;
      painted = true;
      at_row = r;
      at_column = c + 1;  // autowrap is off: the cursor stays put at the edge
      if (at_column >= wanted.columns) at_row = -1;
    }
  }
  const TerminalCursor& cursor = wanted.cursor;
  const bool moved = painted || full;
  if (cursor.shape != TerminalCursorShape::hidden &&
      (moved || !cursor_known_ || cursor.row != shown_.cursor.row || cursor.column != shown_.cursor.column)) {
    escape::move_to(out, cursor.row, cursor.column);
  }
  if (!cursor_known_ || cursor.shape != shown_.cursor.shape) escape::cursor_shape(out, cursor.shape);
  shown_.cursor = cursor;
  cursor_known_ = true;
  valid_ = true;
}

}  // namespace vortanex
