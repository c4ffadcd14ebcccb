/*
 * Turns screen memory into one string of terminal escapes per redraw. A frame composes a grid of
 * cells, has the painter add the bytes for them, and then adds an image when the picture is one
 * not yet sent. The painter's grid and the bytes of the last image stay behind, and the copy for
 * the normal screen is built from these two, so it reflects the latest frame.
 */
#include "platform/terminal/terminal_renderer.h"

#include "platform/terminal/escape_writer.h"
#include "platform/terminal/picture_encoder.h"

namespace vortanex {
namespace {

// Sending and deleting must use the same id, or the delete would miss the image.
constexpr int KITTY_IMAGE_ID = 7;
// Frames are sent as one synchronised update where the terminal knows it.
constexpr const char* BEGIN_UPDATE = "\x1b[?2026h";
constexpr const char* END_UPDATE = "\x1b[?2026l";
// DECSC and DECRC: the cursor remembered and brought back.
constexpr const char* SAVE_CURSOR = "\x1b" "7";
constexpr const char* RESTORE_CURSOR = "\x1b" "8";

}  // namespace

std::vector<std::string> text_screen_rows(const ScreenMemory& screen) {
  std::vector<std::string> rows(static_cast<std::size_t>(screen.rows));
  for (int r = 0; r < screen.rows; ++r) {
    std::string& text = rows[static_cast<std::size_t>(r)];
    // Only trailing spaces and NULs go: 'A', NUL, 'B', space gives three bytes.
    for (int c = 0; c < screen.columns; ++c) text.push_back(static_cast<char>(screen.cell(r, c).character));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  }
  return rows;
}

TerminalRenderer::TerminalRenderer(ComposeSettings settings) : settings_(settings) {}

void TerminalRenderer::resize(const TerminalGeometry& geometry) {
  settings_.geometry = geometry;
  forget();
}

// kitty_image_shown_ stays set, so that an image still on the terminal can be deleted later.
void TerminalRenderer::forget() {
  painter_.forget();
  picture_generation_.reset();
}

std::string TerminalRenderer::clear_images() const {
  std::string out;
  if (kitty_image_shown_) append_kitty_delete(KITTY_IMAGE_ID, out);
  return out;
}

std::string TerminalRenderer::frame(const ScreenMemory& screen) {
  const bool graphics = screen.is_graphics();
  shown_text_ = text_screen_rows(screen);
  const TerminalGrid grid = compose_screen(screen, settings_);
  std::string out = BEGIN_UPDATE;
  if (!graphics && kitty_image_shown_) {
    append_kitty_delete(KITTY_IMAGE_ID, out);
    kitty_image_shown_ = false;
  }
  if (!graphics) {
    picture_generation_.reset();
    last_image_.clear();
  }
  painter_.paint(grid, out);
  // An empty picture_generation_ equals no generation, so the first picture after forget() or a
  // text frame is sent.
  if (graphics && settings_.method != PictureMethod::symbols && picture_generation_ != screen.generation) {
    append_picture(screen, out);
    picture_generation_ = screen.generation;
  }
  out += END_UPDATE;
  return out;
}

namespace {

// A reversed space shows the foreground colour, so it counts as visible, and so does an image
// cell.
bool shows_nothing(const TerminalCell& cell) {
  const bool dark = cell.background == TerminalColour{} || cell.background == TerminalColour::index(0) ||
                    cell.background == TerminalColour::rgb(0, 0, 0);
  return !cell.image && cell.character == U' ' && dark && !cell.reverse;
}

}  // namespace

std::string TerminalRenderer::kept_screen() const {
  const TerminalGrid& grid = painter_.shown();
  int rows = 0;
  std::vector<int> row_ends(static_cast<std::size_t>(grid.rows), 0);  // columns worth sending
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.columns; ++c) {
      // With cells showing in columns 0 and 4 the row's end is 5; the blanks between are sent too.
      if (!shows_nothing(grid.at(r, c))) row_ends[static_cast<std::size_t>(r)] = c + 1;
    }
    if (row_ends[static_cast<std::size_t>(r)] > 0) rows = r + 1;
  }
  if (rows == 0) return {};
  std::string out = "\x1b[0m\r";
  // Room below the cursor, then back to its top, remembered.
  out.append(static_cast<std::size_t>(rows), '\n');
  out += "\x1b[";
  escape::append_number(out, rows);
  out += 'A';
  // Saved only after the line feeds, since scrolling would leave the remembered position on the
  // wrong line.
  out += SAVE_CURSOR;
  out += last_image_;
  for (int r = 0; r < rows; ++r) {
    out += RESTORE_CURSOR;
    // A count of 0 would move the cursor by one line, so row 0 sends no move.
    if (r > 0) {
      out += "\x1b[";
      escape::append_number(out, r);
      out += 'B';
    }
    // Starts empty on each row because the row before ended with a reset of colours and
    // attributes.
    const TerminalCell* pen = nullptr;
    for (int c = 0; c < row_ends[static_cast<std::size_t>(r)]; ++c) {
      const TerminalCell& cell = grid.at(r, c);
      if (cell.image) {
        out += "\x1b[C";  // the image is there
        continue;
      }
      if (pen == nullptr || pen->foreground != cell.foreground || pen->background != cell.background ||
          pen->blink != cell.blink || pen->reverse != cell.reverse) {
        escape::rendition(out, cell);
        pen = &cell;
      }
      escape::append_utf8(out, cell.character);
    }
    out += "\x1b[0m";
  }
  out += RESTORE_CURSOR;
  if (rows > 1) {
    out += "\x1b[";
    escape::append_number(out, rows - 1);
    out += 'B';
  }
  out += "\r\n";
  return out;
}

void TerminalRenderer::append_picture(const ScreenMemory& screen, std::string& out) {
  const PicturePlacement place = place_picture(settings_.geometry);
  escape::move_to(out, 0, 0);
  // The move to the top left is kept out of last_image_, so that kept_screen can draw the image at
  // its own cursor position.
  last_image_.clear();
  if (settings_.method == PictureMethod::kitty) {
    append_kitty_picture(screen, place, KITTY_IMAGE_ID, last_image_);
    kitty_image_shown_ = true;
  } else {
    append_sixel_picture(screen, place, last_image_);
  }
  out += last_image_;
  // The image leaves the cursor somewhere below it; the painter must not
  // assume it where it left it.
  painter_.cursor_moved();
}

}  // namespace vortanex
