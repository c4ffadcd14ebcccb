// Arbitrary bytes from a terminal into the key decoder, cut into reads of
// varying length, with and without the Esc timeout between them: nothing
// may crash, hang or produce an event that is neither a character nor a
// known key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace {

constexpr const char* TERMINAL_TYPES[] = {"xterm-256color", "tmux-256color", "xterm-kitty", "screen", "linux"};

void check(const vortanex::KeyEvent& e) {
  if (static_cast<int>(e.key) > static_cast<int>(vortanex::Key::alt)) __builtin_trap();
  if (!e.is_character() && e.character != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // One decoder per terminal type for the whole run, reset before each
  // input: building one for every input would cost more than decoding.
  static vortanex::KeyDecoder decoders[] = {vortanex::KeyDecoder(TERMINAL_TYPES[0]), vortanex::KeyDecoder(TERMINAL_TYPES[1]),
                                            vortanex::KeyDecoder(TERMINAL_TYPES[2]), vortanex::KeyDecoder(TERMINAL_TYPES[3]),
                                            vortanex::KeyDecoder(TERMINAL_TYPES[4])};
  vortanex::KeyDecoder& decoder = decoders[data[0] % 5];
  decoder.reset();
  std::size_t at = 1;
  while (at < size) {
    // The low bits of a byte give the next read's length; the high bit,
    // whether the Esc timeout passes after it.
    const std::size_t length = 1 + (data[at] & 0x1F);
    const bool timeout = (data[at] & 0x80) != 0;
    ++at;
    const std::size_t n = length < size - at ? length : size - at;
    decoder.push(std::string_view(reinterpret_cast<const char*>(data + at), n));
    at += n;
    for (const vortanex::KeyEvent& e : decoder.take(timeout)) check(e);
  }
  for (const vortanex::KeyEvent& e : decoder.take(true)) check(e);
  return 0;
}
