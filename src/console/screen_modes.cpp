// Switching between text mode 0 and graphics mode 12. A switch clears the
// screen, sets the mode's text grid, window and colours, loads the palette
// and resets the graphics state.
#include <algorithm>

#include "console/screen_modes.h"
#include "console/text_cells.h"
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

// The rows of mode 0 on a display that started with 43 or 50 of them.
int text_rows_for(const Runtime& runtime, const ScreenModeRow& row) {
  const DisplayStartupState& found = runtime.run.display_at_startup;
  const bool tall_text = found.mode == ScreenMemory::TEXT_MODE && (found.rows == 43 || found.rows == 50);
  if (row.mode == ScreenMemory::TEXT_MODE && tall_text) return found.rows;
  return row.text_rows;
}

void reset_graphics_state(GraphicsState& graphics, const ScreenModeRow& row) {
  graphics = GraphicsState{};
  graphics.active = row.pixel_width != 0;
  if (row.drawing_color >= 0) graphics.drawing_color = static_cast<std::uint8_t>(row.drawing_color);
}

}  // namespace

const ScreenModeRow* find_screen_mode(int mode) {
  const auto it = std::find_if(SCREEN_MODE_TABLE.begin(), SCREEN_MODE_TABLE.end(),
                               [mode](const ScreenModeRow& row) { return row.mode == mode; });
  return it == SCREEN_MODE_TABLE.end() ? nullptr : &*it;
}

void set_up_screen_mode(Runtime& runtime, const ScreenModeRow& row, int columns, int rows) {
  ConsoleState& console = runtime.console;
  ScreenMemory& screen = runtime.machine.screen;
  screen.mode = row.mode;
  screen.palette = DEFAULT_PALETTE;
  console.foreground = row.text_foreground;
  console.background = row.text_background;
  const TextAttribute attribute = TextAttribute::of(row.text_foreground, row.text_background);
  console.text_attribute = attribute;
  console.fill_attribute = attribute;
  console.label_attribute = TextAttribute::of(0, 7);
  console.graphics_text_color = static_cast<std::uint8_t>(row.text_foreground);
  console.mode_pending = false;
  console.scroll_pending = false;
  reset_graphics_state(runtime.graphics, row);
  set_text_geometry(runtime, columns, rows);
}

void set_screen_mode(Runtime& runtime, int mode) {
  begin_screen_operation(runtime);
  if (mode < 0 || mode > 255) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  if (mode == runtime.machine.screen.mode) return;
  const ScreenModeRow* row = find_screen_mode(mode);
  const Presenter* presenter = runtime.machine.presenter.get();
  const bool displayable = row != nullptr && (row->pixel_width == 0 || presenter == nullptr ||
                                              presenter->supports_graphics());
  if (!displayable) raise_runtime_error(error::ILLEGAL_FUNCTION_CALL);
  set_up_screen_mode(runtime, *row, row->text_columns, text_rows_for(runtime, *row));
}

}  // namespace vortanex
