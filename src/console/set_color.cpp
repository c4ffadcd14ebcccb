// Text colours. In mode 0 a foreground 0..31 (16..31 blink) and a background
// 0..15 (shown modulo 8) make the attribute of written characters and of
// blanks; in mode 12 a single colour 0..15 becomes the graphics text colour.
// A bad value changes nothing.
#include "console/text_console.h"
#include "runtime/runtime.h"

namespace vortanex {
namespace {

bool in_range(const std::optional<int>& value, int low, int high) {
  return !value || (*value >= low && *value <= high);
}

[[noreturn]] void illegal() { raise_runtime_error(error::ILLEGAL_FUNCTION_CALL); }

}  // namespace

void set_color(Runtime& runtime, std::optional<int> foreground, std::optional<int> background,
               std::optional<int> border) {
  begin_screen_operation(runtime);
  ConsoleState& console = runtime.console;
  if (runtime.machine.screen.is_graphics()) {
    if (!foreground || background || border || !in_range(foreground, 0, 15)) illegal();
    console.foreground = *foreground;
    console.graphics_text_color = static_cast<std::uint8_t>(*foreground);
    return;
  }
  if (!foreground && !background && !border) illegal();
  // The border colour is taken and checked only; the VGA keeps its border.
  if (!in_range(foreground, 0, 31) || !in_range(background, 0, 15) || !in_range(border, 0, 15)) {
    illegal();
  }
  const int fore = foreground.value_or(console.foreground);
  const int back = background.value_or(console.background);
  const TextAttribute attribute = TextAttribute::of(fore % 16, back % 8, fore >= 16);
  console.foreground = fore;
  console.background = back;
  console.text_attribute = attribute;
  console.fill_attribute = attribute;
}

}  // namespace vortanex
