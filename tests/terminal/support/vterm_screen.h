#pragma once
// A terminal emulated in memory (libvterm): the presenter's bytes go in,
// cells, colours and the cursor come out.
#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace vortanex::testing {

struct CellView {
  std::u32string text;  // the cell's character
  int foreground = -1;  // palette index, -1: default or true colour
  int background = -1;
  std::uint32_t foreground_rgb = 0;  // 0xRRGGBB when a true colour, else 0
  std::uint32_t background_rgb = 0;
  bool blink = false;
  bool reverse = false;
};

class VTermScreenModel {
 public:
  VTermScreenModel(int columns, int rows);
  ~VTermScreenModel();
  VTermScreenModel(const VTermScreenModel&) = delete;
  VTermScreenModel& operator=(const VTermScreenModel&) = delete;

  void feed(std::string_view bytes);
  CellView cell(int row, int column) const;
  // Row `row` as UTF-8 text, trailing blanks dropped.
  std::string row_text(int row) const;
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  bool alternate_screen() const { return alternate_screen_; }

  // Called back by libvterm.
  void set_property(int property, int value);

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int columns_;
  int rows_;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  bool alternate_screen_ = false;
};

}  // namespace vortanex::testing
