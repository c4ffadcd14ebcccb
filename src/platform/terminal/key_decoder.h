#pragma once
// Turns the bytes a terminal sends for key presses into the PC's key
// events. Sequences from xterm, tmux, screen, the Linux console, the kitty
// keyboard protocol and xterm's modifyOtherKeys are understood; anything
// else is dropped, never typed. (Why this is our own decoder and not a
// library: docs/terminal.md, "Keys".)
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_event.h"

namespace vortanex {

class KeyDecoder {
 public:
  // `terminal_type` is $TERM. The terminals in use send the same sequences
  // for the keys the program knows, whatever their type, so the decoding
  // does not depend on it.
  explicit KeyDecoder(const char* terminal_type = nullptr);

  // Bytes as they arrive. Terminal answers (graphics answers ESC _ G ...,
  // OSC and DCS strings) are skipped here.
  void push(std::string_view bytes);
  // The key events of every complete sequence pushed so far. With `force`,
  // an incomplete sequence is taken as it stands: a lone Esc is Esc, Esc
  // and one character is that character with Alt, anything longer is
  // dropped.
  std::vector<KeyEvent> take(bool force = false);
  // Bytes are waiting for the rest of a sequence (or for the Esc timeout).
  bool incomplete() const;
  // Back to the state of a new decoder: whatever was held or decoded and
  // not taken is dropped.
  void reset();
  // How long to wait for the rest of a sequence before forcing it.
  static constexpr std::chrono::milliseconds ESCAPE_TIMEOUT{50};

 private:
  enum class State : std::uint8_t {
    normal,
    escape,          // ESC
    control,         // ESC [ or ESC O and its parameter bytes
    console_f_key,   // ESC [ [ (the Linux console's F1-F5)
    string_opening,  // ESC _, ESC ] or ESC P: an answer, or Alt with that key
    answer,          // inside an answer, until ESC \ or BEL
  };
  void push_unit(std::string_view unit);
  void end_control_sequence(char final_byte);
  void emit(std::optional<KeyEvent> event);
  // The sequence being read is over (taken or dropped).
  void end_sequence();

  State state_ = State::normal;
  char introducer_ = 0;  // '[' or 'O'; '_', ']' or 'P' for a string
  std::string parameters_;
  bool broken_ = false;        // the sequence is no key's: dropped at its end
  std::size_t skipped_ = 0;    // bytes of the answer being skipped
  bool answer_escape_ = false;  // the answer's last byte was ESC
  // A UTF-8 character being collected, and how many bytes it still needs.
  std::string utf8_;
  int utf8_needed_ = 0;
  std::vector<KeyEvent> taken_;  // decoded, not yet taken
};

// During the run (no reply being read) Ctrl+C is the break key.
KeyEvent as_run_key(const KeyEvent& event);

}  // namespace vortanex
