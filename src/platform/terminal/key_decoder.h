#pragma once
// Turns the bytes a terminal sends for key presses into the PC's key
// events. Sequences from xterm, tmux, the kitty keyboard protocol and
// xterm's modifyOtherKeys are understood; anything else is dropped.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_event.h"

struct TermKey;

namespace vortanex {

class KeyDecoder {
 public:
  // `terminal_type` is $TERM (null or empty: a plain xterm-like terminal).
  explicit KeyDecoder(const char* terminal_type);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Bytes as they arrive. Graphics-protocol answers (ESC _ G ... ESC \)
  // are dropped here; other terminal-sent strings are dropped after
  // decoding.
  void push(std::string_view bytes);
  // The key events of every complete sequence pushed so far. With `force`,
  // an incomplete sequence (a lone Esc) is taken as it stands.
  std::vector<KeyEvent> take(bool force = false);
  // Bytes are waiting for the rest of a sequence (or for the Esc timeout).
  bool incomplete() const;
  // How long to wait for the rest of a sequence before forcing it.
  static constexpr std::chrono::milliseconds ESCAPE_TIMEOUT{50};

 private:
  void push_unit(std::string_view unit);
  // Moves the library's keys into `taken_`.
  void take_from_library(bool force);
  void feed(std::string_view bytes);

  TermKey* termkey_ = nullptr;
  // The filter in front of the library: it holds an escape sequence until
  // it is complete, drops the ones no key sends, and skips graphics
  // answers.
  enum class FilterState : std::uint8_t { normal, escape, string_start, control_sequence, answer };
  FilterState state_ = FilterState::normal;
  std::string held_;
  bool broken_ = false;
  std::size_t skipped_ = 0;
  // A UTF-8 character being collected, and how many bytes it still needs.
  std::string utf8_;
  int utf8_needed_ = 0;
  std::vector<KeyEvent> taken_;  // decoded, not yet taken
};

// During the run (no reply being read) Ctrl+C is the break key.
KeyEvent as_run_key(const KeyEvent& event);

}  // namespace vortanex
