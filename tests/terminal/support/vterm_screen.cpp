/*
 * Wraps libvterm as a screen that tests can question. feed() hands bytes to the emulator, which
 * keeps the cells and the cursor position; cell(), row_text() and the cursor methods read them
 * from it when asked. Cursor visibility, cursor shape and the alternate screen come the other way,
 * through a callback into set_property(), and are stored in the model.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include "platform/terminal/escape_writer.h"

namespace vortanex::testing {
namespace {

int settermprop(VTermProp prop, VTermValue* value, void* user) {
  auto* model = static_cast<VTermScreenModel*>(user);
  // The value is a union: the cursor shape is held as a number, while the properties the model
  // keeps besides it are booleans.
  const int v = (prop == VTERM_PROP_CURSORSHAPE) ? value->number : value->boolean;
  model->set_property(prop, v);
  return 1;
}

// One table serves all models; the user pointer registered with it tells the callback which model
// to update.
const VTermScreenCallbacks CALLBACKS = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = settermprop;
  return callbacks;
}();

int colour_index(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }
std::uint32_t colour_rgb(const VTermColor& c) {
  // A default colour can also carry RGB values, so it is ruled out explicitly. A true colour of
  // red 170, green 85, blue 0 gives 0xAA5500.
  if (!VTERM_COLOR_IS_RGB(&c) || VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return 0;
  return (std::uint32_t{c.rgb.red} << 16) | (std::uint32_t{c.rgb.green} << 8) | c.rgb.blue;
}

}  // namespace

VTermScreenModel::VTermScreenModel(int columns, int rows) : columns_(columns), rows_(rows) {
  // libvterm takes rows before columns, the reverse of this constructor.
  vt_ = vterm_new(rows, columns);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps this pointer, so the model must stay at its address.
  vterm_screen_set_callbacks(screen_, &CALLBACKS, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

VTermScreenModel::~VTermScreenModel() { vterm_free(vt_); }

void VTermScreenModel::feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

void VTermScreenModel::set_property(int property, int value) {
  if (property == VTERM_PROP_CURSORVISIBLE) cursor_visible_ = value != 0;
  if (property == VTERM_PROP_CURSORSHAPE) cursor_shape_ = value;
  if (property == VTERM_PROP_ALTSCREEN) alternate_screen_ = value != 0;
}

CellView VTermScreenModel::cell(int row, int column) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
  CellView view;
  int length = 0;
  while (length < VTERM_MAX_CHARS_PER_CELL && c.chars[length] != 0) ++length;
  view.text.assign(c.chars, c.chars + length);
  // A cell never written to has no characters and reads as one space, so that row_text() keeps the
  // columns aligned.
  if (length == 0) view.text.assign(1, U' ');
  view.foreground = colour_index(c.fg);
  view.background = colour_index(c.bg);
  view.foreground_rgb = colour_rgb(c.fg);
  view.background_rgb = colour_rgb(c.bg);
  view.blink = c.attrs.blink != 0;
  view.reverse = c.attrs.reverse != 0;
  return view;
}

std::string VTermScreenModel::row_text(int row) const {
  std::string text;
  for (int c = 0; c < columns_; ++c) {
    for (char32_t ch : cell(row, c).text) escape::append_utf8(text, ch);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int VTermScreenModel::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

int VTermScreenModel::cursor_column() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

}  // namespace vortanex::testing
