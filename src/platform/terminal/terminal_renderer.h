#pragma once
// Builds the bytes of one redraw: what changed in screen memory since the
// last frame, as one string for one write. Knows nothing of the tty, so it
// can be driven in tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen_memory.h"
#include "platform/terminal/grid_painter.h"
#include "platform/terminal/screen_composer.h"

namespace vortanex {

class TerminalRenderer {
 public:
  explicit TerminalRenderer(ComposeSettings settings);

  // The escapes that bring the terminal from the last frame to `screen`.
  std::string frame(const ScreenMemory& screen);
  // The terminal's size changed, or its content is unknown: the next
  // frame redraws everything.
  void resize(const TerminalGeometry& geometry);
  void forget();
  // Bytes that remove what only this renderer put there (images).
  std::string clear_images() const;
  // The last frame again, for the terminal's normal screen once the
  // alternate screen is left: from the cursor's line down (scrolling the
  // shell's lines up to make room), its rows up to the last that shows
  // anything, the image where it stood, and the cursor at the start of the
  // line below, where the shell's prompt follows. Empty when nothing shows.
  std::string kept_screen() const;

  // The text the user saw in the last frame, row by row (code page 437):
  // the text screen, or the text the console wrote on the picture.
  const std::vector<std::string>& shown_text() const { return shown_text_; }
  const ComposeSettings& settings() const { return settings_; }

 private:
  void append_picture(const ScreenMemory& screen, std::string& out);

  ComposeSettings settings_;
  GridPainter painter_;
  std::vector<std::string> shown_text_;
  // The generation of the picture the terminal shows as an image.
  std::optional<std::uint64_t> picture_generation_;
  bool kitty_image_shown_ = false;
  std::string last_image_;  // the image's bytes as last sent, placed at the top left
};

// The text rows of the text screen, trailing blanks dropped.
std::vector<std::string> text_screen_rows(const ScreenMemory& screen);

}  // namespace vortanex
