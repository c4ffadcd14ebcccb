#pragma once
#include <cstdint>

namespace vortanex {

// The colours of a text cell, as the attribute byte holds them: bit 7
// blink, bits 6-4 background (0..7), bits 3-0 foreground (0..15). Screen
// memory keeps the byte; the console reads and makes it through this type.
class TextAttribute {
 public:
  constexpr TextAttribute() = default;
  constexpr explicit TextAttribute(std::uint8_t byte) : byte_(byte) {}
  // Bits of the colours beyond their fields are dropped.
  static constexpr TextAttribute of(int foreground, int background, bool blink = false) {
    const int byte = (blink ? 0x80 : 0) | ((background & 0x07) << 4) | (foreground & 0x0F);
    return TextAttribute(static_cast<std::uint8_t>(byte));
  }

  constexpr std::uint8_t foreground() const { return byte_ & 0x0F; }
  constexpr std::uint8_t background() const { return (byte_ >> 4) & 0x07; }
  constexpr bool blinks() const { return (byte_ & 0x80) != 0; }
  constexpr std::uint8_t byte() const { return byte_; }
  friend constexpr bool operator==(TextAttribute, TextAttribute) = default;

 private:
  std::uint8_t byte_ = 0x07;  // light grey on black
};

}  // namespace vortanex
