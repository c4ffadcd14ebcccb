/*
 * Turns screen memory into one string of escapes per frame: the screen is composed into a grid,
 * the painter appends the cells, and a picture sent as an image follows them. The generation of
 * the last image sent decides whether the picture is encoded again. Forgetting it, as a resize
 * does, makes the next frame send it afresh.
 */
#include "platform/terminal/terminal_renderer.h"

#include "platform/terminal/escape_writer.h"
#include "platform/terminal/picture_encoder.h"

namespace vortanex {
namespace {

constexpr int KITTY_IMAGE_ID = 7;
// Frames are sent as one synchronised update where the terminal knows it.
constexpr const char* BEGIN_UPDATE = "\x1b[?2026h";
constexpr const char* END_UPDATE = "\x1b[?2026l";

}  // namespace

// A blank row becomes an empty string, not a missing one, so indices stay screen rows.
std::vector<std::string> text_screen_rows(const ScreenMemory& screen) {
  std::vector<std::string> rows(static_cast<std::size_t>(screen.rows));
  for (int r = 0; r < screen.rows; ++r) {
    std::string& text = rows[static_cast<std::size_t>(r)];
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

// kitty_image_shown_ stays set: the image may still need deleting.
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
  // Text printed over a kitty image does not remove it, so it is deleted explicitly.
  if (!graphics && kitty_image_shown_) {
    append_kitty_delete(KITTY_IMAGE_ID, out);
    kitty_image_shown_ = false;
  }
  // Back in graphics, the picture is then sent even if its generation is unchanged.
  if (!graphics) picture_generation_.reset();
  painter_.paint(grid, out);
  // An empty optional differs from every number, so a reset forces a send; after generation 5 was
  // sent, another frame at 5 adds no image.
  if (graphics && settings_.method != PictureMethod::symbols && picture_generation_ != screen.generation) {
    append_picture(screen, out);
    picture_generation_ = screen.generation;
  }
  out += END_UPDATE;
  return out;
}

void TerminalRenderer::append_picture(const ScreenMemory& screen, std::string& out) {
  const PicturePlacement place = place_picture(settings_.geometry);
  escape::move_to(out, 0, 0);
  if (settings_.method == PictureMethod::kitty) {
    append_kitty_picture(screen, place, KITTY_IMAGE_ID, out);
    kitty_image_shown_ = true;
  } else {
    append_sixel_picture(screen, place, out);
  }
  // The image leaves the cursor somewhere below it; the painter must not
  // assume it where it left it.
  painter_.cursor_moved();
}

}  // namespace vortanex
