#pragma once
#include <array>
#include <cstdint>

namespace vortanex {

inline constexpr int PIXEL_WIDTH = 640;
inline constexpr int PIXEL_HEIGHT = 480;
inline constexpr int MAX_TEXT_COLUMNS = 80;
inline constexpr int MAX_TEXT_ROWS = 50;

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The display's 6-bit DAC levels widened to 8 bits (63 becomes 255).
constexpr std::uint8_t from_six_bits(int value) { return static_cast<std::uint8_t>(value * 4 + value / 16); }
constexpr Rgb six_bit_rgb(int red, int green, int blue) {
  return Rgb{from_six_bits(red), from_six_bits(green), from_six_bits(blue)};
}

// The sixteen colours every mode switch loads.
inline constexpr std::array<Rgb, 16> DEFAULT_PALETTE{{
    six_bit_rgb(0, 0, 0),    six_bit_rgb(0, 0, 42),   six_bit_rgb(0, 42, 0),   six_bit_rgb(0, 42, 42),
    six_bit_rgb(42, 0, 0),   six_bit_rgb(42, 0, 42),  six_bit_rgb(42, 21, 0),  six_bit_rgb(42, 42, 42),
    six_bit_rgb(21, 21, 21), six_bit_rgb(21, 21, 63), six_bit_rgb(21, 63, 21), six_bit_rgb(21, 63, 63),
    six_bit_rgb(63, 21, 21), six_bit_rgb(63, 21, 63), six_bit_rgb(63, 63, 21), six_bit_rgb(63, 63, 63),
}};

// One text cell: a code page 437 byte and its attribute (bit 7 blink,
// bits 6-4 background, bits 3-0 foreground).
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend constexpr bool operator==(const TextCell&, const TextCell&) = default;
};

// The hardware cursor's shapes: normal (bottom scan line of the cell) and
// insert (lower half of the cell).
enum class CursorShape : std::uint8_t { underline, lower_half };

// The video memory of the virtual PC. The console and graphics code writes
// it, as the original wrote video memory; presenters only read it. Every
// write bumps `generation`, so a presenter can tell that something changed.
struct ScreenMemory {
  // The display's two modes: 80 x 25 colour text, and 640 x 480 in 16
  // colours with the text drawn into the pixels.
  static constexpr int TEXT_MODE = 0;
  static constexpr int GRAPHICS_MODE = 12;

  int mode = TEXT_MODE;  // TEXT_MODE or GRAPHICS_MODE
  int columns = 80;
  int rows = 25;
  // Text mode: row-major, `columns` cells per row, rows 0..rows-1 used.
  // Graphics mode: the text the console drew on the picture, cell for cell
  // (a blank where it drew none), for a display that shows that text
  // apart from the picture.
  std::array<TextCell, MAX_TEXT_COLUMNS * MAX_TEXT_ROWS> cells{};
  // Graphics mode: colour numbers 0..15, row 0 at the top.
  std::array<std::uint8_t, PIXEL_WIDTH * PIXEL_HEIGHT> pixels{};
  std::array<Rgb, 16> palette{};
  // Hardware cursor, 0-based cell coordinates.
  int cursor_row = 0;
  int cursor_column = 0;
  CursorShape cursor_shape = CursorShape::underline;
  bool cursor_visible = false;
  std::uint64_t generation = 0;

  TextCell& cell(int row, int column) { return cells[static_cast<std::size_t>(row * columns + column)]; }
  const TextCell& cell(int row, int column) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
  std::uint8_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y * PIXEL_WIDTH + x)]; }
  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * PIXEL_WIDTH + x)]; }
  // The pixels are the picture; the cells keep a copy of the text drawn into them.
  bool is_graphics() const { return mode == GRAPHICS_MODE; }
  void touch() { ++generation; }
};

// What a display is found in when the program starts: recorded at start-up
// and given back at the end.
struct DisplayStartupState {
  int mode = 0;
  int columns = 80;
  int rows = 25;
  int cursor_row = 0;
  int cursor_column = 0;
  CursorShape cursor_shape = CursorShape::underline;
  bool cursor_visible = true;
};

}  // namespace vortanex
