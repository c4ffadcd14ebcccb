#include "platform/terminal/key_decoder.h"

#include <termkey.h>

#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/cp437.h"

namespace vortanex {
namespace {

constexpr int SHIFT = TERMKEY_KEYMOD_SHIFT;
constexpr int ALT = TERMKEY_KEYMOD_ALT;
constexpr int CTRL = TERMKEY_KEYMOD_CTRL;

KeyEvent with_mods(KeyEvent event, int mods) {
  event.shift = (mods & SHIFT) != 0;
  event.alt = (mods & ALT) != 0;
  event.ctrl = (mods & CTRL) != 0;
  return event;
}

KeyEvent control_byte(std::uint8_t byte, int mods) { return with_mods(KeyEvent::byte(byte), mods | CTRL); }

// The function keys beyond F12 that terminals send for F1..F12 with
// modifiers: 13-24 Shift, 25-36 Ctrl, 37-48 Ctrl+Shift, 49-60 Alt,
// 61-63 Alt+Shift.
std::optional<KeyEvent> function_key(int number, int mods) {
  if (number < 1 || number > 63) return std::nullopt;
  static constexpr int GROUP_MODS[] = {0, SHIFT, CTRL, CTRL | SHIFT, ALT, ALT | SHIFT};
  const int group = (number - 1) / 12;
  const int base = (number - 1) % 12;
  return with_mods(KeyEvent::named(static_cast<Key>(static_cast<int>(Key::f1) + base)), mods | GROUP_MODS[group]);
}

// The kitty protocol's codes for keys that have no character.
std::optional<KeyEvent> kitty_functional_key(long code, int mods) {
  const bool ctrl = (mods & CTRL) != 0;
  switch (code) {
    case 57359: return with_mods(KeyEvent::named(Key::scroll_lock), mods);
    case 57360: return with_mods(KeyEvent::named(Key::num_lock), mods);
    case 57361: return with_mods(KeyEvent::named(Key::print_screen), mods);
    // Pause: on the PC the key is Ctrl+Num Lock, and with Ctrl it is Break.
    case 57362:
      return with_mods(KeyEvent::named(ctrl ? Key::scroll_lock : Key::num_lock), mods | CTRL);
    case 57414: return with_mods(KeyEvent::byte(13), mods);  // keypad Enter
    case 57417: return with_mods(KeyEvent::named(Key::left), mods);
    case 57418: return with_mods(KeyEvent::named(Key::right), mods);
    case 57419: return with_mods(KeyEvent::named(Key::up), mods);
    case 57420: return with_mods(KeyEvent::named(Key::down), mods);
    case 57421: return with_mods(KeyEvent::named(Key::page_up), mods);
    case 57422: return with_mods(KeyEvent::named(Key::page_down), mods);
    case 57423: return with_mods(KeyEvent::named(Key::home), mods);
    case 57424: return with_mods(KeyEvent::named(Key::end), mods);
    case 57425: return with_mods(KeyEvent::named(Key::insert), mods);
    case 57426: return with_mods(KeyEvent::named(Key::del), mods);
    case 57427: return with_mods(KeyEvent::named(Key::keypad_center), mods);
    default: break;
  }
  if (code >= 57399 && code <= 57408) return with_mods(KeyEvent::byte(static_cast<std::uint8_t>('0' + code - 57399)), mods);
  static constexpr char KEYPAD_SIGNS[] = "./*-+";  // 57409..57413
  if (code >= 57409 && code <= 57413) return with_mods(KeyEvent::byte(static_cast<std::uint8_t>(KEYPAD_SIGNS[code - 57409])), mods);
  if (code >= 57376 && code <= 57398) return function_key(static_cast<int>(code - 57376 + 13), mods);
  return std::nullopt;  // modifiers alone, media keys, Caps Lock, Menu ...
}

// A character key: the byte of code page 437, the control byte with Ctrl.
std::optional<KeyEvent> character_key(long code, int mods) {
  if (code >= 57344 && code <= 63743) return kitty_functional_key(code, mods);
  if ((mods & CTRL) != 0 && code < 128) {
    // The three special combinations the terminal offers in place of the
    // PC's Ctrl+Num Lock and Ctrl+PrtSc.
    if ((mods & ALT) == 0 && (code == 's' || code == 'S')) return with_mods(KeyEvent::named(Key::num_lock), mods);
    if ((mods & ALT) == 0 && (code == 'p' || code == 'P')) return with_mods(KeyEvent::named(Key::print_screen), mods);
    if (code == ' ' || code == '@' || code == '2') return control_byte(0, mods);
    if (code == '6') return control_byte(30, mods);  // Ctrl+^
    if (code == '-') return control_byte(31, mods);  // Ctrl+_
    if (code >= '@' && code <= '~') return control_byte(static_cast<std::uint8_t>(code & 0x1F), mods & ~SHIFT);
    return std::nullopt;  // Ctrl with a digit or a sign yields nothing on the PC
  }
  const std::optional<std::uint8_t> byte = unicode_to_cp437(static_cast<char32_t>(code));
  if (!byte) return std::nullopt;
  // Shift is part of the character itself.
  return with_mods(KeyEvent::byte(*byte), mods & ~SHIFT);
}

std::optional<KeyEvent> keysym_key(TermKeySym sym, int mods) {
  auto named = [mods](Key key) { return std::optional<KeyEvent>(with_mods(KeyEvent::named(key), mods)); };
  auto byte = [mods](std::uint8_t b) { return std::optional<KeyEvent>(with_mods(KeyEvent::byte(b), mods)); };
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE: case TERMKEY_SYM_DEL: return byte(8);
    case TERMKEY_SYM_TAB: return byte(9);
    case TERMKEY_SYM_ENTER: case TERMKEY_SYM_KPENTER: return byte(13);
    case TERMKEY_SYM_ESCAPE: return byte(27);
    case TERMKEY_SYM_SPACE: return byte(' ');
    case TERMKEY_SYM_UP: return named(Key::up);
    case TERMKEY_SYM_DOWN: return named(Key::down);
    case TERMKEY_SYM_LEFT: return named(Key::left);
    case TERMKEY_SYM_RIGHT: return named(Key::right);
    case TERMKEY_SYM_BEGIN: return named(Key::keypad_center);
    // Terminals send Home and End of the editing block as Find and Select.
    case TERMKEY_SYM_HOME: case TERMKEY_SYM_FIND: return named(Key::home);
    case TERMKEY_SYM_END: case TERMKEY_SYM_SELECT: return named(Key::end);
    case TERMKEY_SYM_INSERT: return named(Key::insert);
    case TERMKEY_SYM_DELETE: return named(Key::del);
    case TERMKEY_SYM_PAGEUP: return named(Key::page_up);
    case TERMKEY_SYM_PAGEDOWN: return named(Key::page_down);
    case TERMKEY_SYM_PRINT: return named(Key::print_screen);
    case TERMKEY_SYM_KPPLUS: return byte('+');
    case TERMKEY_SYM_KPMINUS: return byte('-');
    case TERMKEY_SYM_KPMULT: return byte('*');
    case TERMKEY_SYM_KPDIV: return byte('/');
    case TERMKEY_SYM_KPCOMMA: return byte(',');
    case TERMKEY_SYM_KPPERIOD: return byte('.');
    case TERMKEY_SYM_KPEQUALS: return byte('=');
    default: break;
  }
  if (sym >= TERMKEY_SYM_KP0 && sym <= TERMKEY_SYM_KP9) return byte(static_cast<std::uint8_t>('0' + (sym - TERMKEY_SYM_KP0)));
  return std::nullopt;
}

std::optional<KeyEvent> key_event_of(const TermKeyKey& key) {
  const int mods = key.modifiers & (SHIFT | ALT | CTRL);
  // The library leaves the type unset for some garbled sequences: it is
  // read as a plain number, never as the enumeration.
  int type = 0;
  static_assert(sizeof type == sizeof key.type);
  std::memcpy(&type, &key.type, sizeof type);
  switch (type) {
    case TERMKEY_TYPE_UNICODE: return character_key(key.code.codepoint, mods);
    case TERMKEY_TYPE_FUNCTION: return function_key(key.code.number, mods);
    case TERMKEY_TYPE_KEYSYM: {
      int sym = 0;
      std::memcpy(&sym, &key.code.sym, sizeof sym);
      if (sym < TERMKEY_SYM_NONE || sym >= TERMKEY_N_SYMS) return std::nullopt;
      return keysym_key(key.code.sym, mods);
    }
    default: return std::nullopt;  // mouse, reports, unknown sequences
  }
}

// A control sequence longer than this is no key.
constexpr std::size_t MAX_SEQUENCE = 64;

// Whether the numbers of a control sequence are ones keys send: at most
// eight of them, none above the largest Unicode character, and a first one
// where the final byte names the key by it (~ and u). The library does not
// survive some of the others.
bool plausible_parameters(std::string_view sequence) {
  const char final_byte = sequence.back();
  const char first = sequence.size() > 3 ? sequence[2] : '\0';
  if ((final_byte == '~' || final_byte == 'u') && first != '?' && (first < '0' || first > '9')) return false;
  int count = 1;
  long value = 0;
  for (char c : sequence.substr(2)) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > 0x10FFFF) return false;
    } else if (c == ';' || c == ':') {
      value = 0;
      if (++count > 8) return false;
    }
  }
  return true;
}

// An answer that runs on this long without its end is no answer.
constexpr std::size_t MAX_ANSWER = 4096;

}  // namespace

KeyDecoder::KeyDecoder(const char* terminal_type) {
  const char* term = (terminal_type != nullptr && *terminal_type != '\0') ? terminal_type : "xterm";
  const int flags = TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_NOSTART;
  termkey_ = termkey_new_abstract(term, flags);
  if (termkey_ == nullptr) termkey_ = termkey_new_abstract("xterm", flags);
  if (termkey_ == nullptr) throw std::runtime_error("cannot set up the key decoder");
  termkey_set_canonflags(termkey_, TERMKEY_CANON_DELBS);
  termkey_start(termkey_);
}

KeyDecoder::~KeyDecoder() {
  if (termkey_ != nullptr) {
    termkey_stop(termkey_);
    termkey_destroy(termkey_);
  }
}

void KeyDecoder::push(std::string_view bytes) {
  // Only whole, valid UTF-8 characters go on: a stray byte from 0x80 up
  // (a C1 control, a broken character) is dropped here, since the decoding
  // library does not survive some of them.
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (utf8_needed_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        utf8_.push_back(c);
        if (--utf8_needed_ == 0) push_unit(utf8_);
        continue;
      }
      utf8_needed_ = 0;  // broken character: dropped
    }
    if (byte < 0x80) {
      push_unit(std::string_view(&c, 1));
    } else if (byte >= 0xC2 && byte <= 0xF4) {
      utf8_.assign(1, c);
      utf8_needed_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
    }
  }
}

void KeyDecoder::push_unit(std::string_view unit) {
  const char c = unit.size() == 1 ? unit[0] : '\0';  // '\0': a character from 0x80 up
  switch (state_) {
    case FilterState::normal:
      if (c == '\x1b') {
        held_ = "\x1b";
        state_ = FilterState::escape;
      } else {
        feed(unit);
      }
      return;
    case FilterState::escape:
      if (c == '[') {
        held_ += c;
        broken_ = false;
        state_ = FilterState::control_sequence;
      } else if (c == '_') {
        held_ += c;
        state_ = FilterState::string_start;
      } else if (c == '\x1b') {
        // The first Esc stands alone: the library must take it now, or it
        // would join whatever follows the second.
        feed(held_);
        take_from_library(true);
      } else {
        held_.append(unit);
        feed(held_);
        state_ = FilterState::normal;
      }
      return;
    case FilterState::string_start:
      if (c == 'G') {
        state_ = FilterState::answer;
        skipped_ = 0;
        held_.clear();
        return;
      }
      feed(held_);  // Alt+_ and then this
      state_ = FilterState::normal;
      push_unit(unit);
      return;
    case FilterState::control_sequence: {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x20 && b <= 0x3F) {
        // An intermediate byte: no key sends such a sequence (and the
        // library does not survive some of them).
        if (b < 0x30) broken_ = true;
        // Mouse reports and other answers open with < = or >; no key does.
        if (held_.size() == 2 && (c == '<' || c == '=' || c == '>')) broken_ = true;
        if (held_.size() < MAX_SEQUENCE) held_ += c; else broken_ = true;
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        held_ += c;
        if (!broken_ && plausible_parameters(held_)) feed(held_);
        held_.clear();
        state_ = FilterState::normal;
        return;
      }
      // A control byte or a character inside: the sequence was garbage.
      held_.clear();
      state_ = FilterState::normal;
      push_unit(unit);
      return;
    }
    case FilterState::answer:
      // Until ESC \ (or BEL); an overlong answer ends the skipping.
      if ((c == '\\' && !held_.empty()) || c == '\a' || ++skipped_ > MAX_ANSWER) {
        state_ = FilterState::normal;
        held_.clear();
      } else {
        held_ = (c == '\x1b') ? "\x1b" : "";
      }
      return;
  }
}

void KeyDecoder::feed(std::string_view bytes) {
  if (!bytes.empty()) termkey_push_bytes(termkey_, bytes.data(), bytes.size());
}

void KeyDecoder::take_from_library(bool force) {
  for (;;) {
    TermKeyKey key{};
    TermKeyResult result = termkey_getkey(termkey_, &key);
    if (result == TERMKEY_RES_AGAIN && force) result = termkey_getkey_force(termkey_, &key);
    if (result != TERMKEY_RES_KEY) break;
    if (const std::optional<KeyEvent> event = key_event_of(key)) taken_.push_back(*event);
  }
}

std::vector<KeyEvent> KeyDecoder::take(bool force) {
  if (force) {
    // What is held is taken as it stands: Esc, Alt+[ or Alt+_ ; a
    // sequence cut short is dropped, and so is an answer that stopped
    // coming (a terminal sends its answer in one piece).
    if (state_ == FilterState::escape || state_ == FilterState::string_start ||
        (state_ == FilterState::control_sequence && held_.size() == 2)) {
      feed(held_);
    }
    held_.clear();
    state_ = FilterState::normal;
  }
  take_from_library(force);
  std::vector<KeyEvent> events;
  events.swap(taken_);
  return events;
}

bool KeyDecoder::incomplete() const {
  return state_ != FilterState::normal || termkey_get_buffer_remaining(termkey_) < termkey_get_buffer_size(termkey_);
}

KeyEvent as_run_key(const KeyEvent& event) {
  if (event.is_character() && event.character == 3 && event.ctrl) return KeyEvent::named(Key::scroll_lock, false, true);
  return event;
}

}  // namespace vortanex
