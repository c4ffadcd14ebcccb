#include "platform/terminal/key_decoder.h"

#include <array>

#include "platform/cp437.h"

namespace vortanex {
namespace {

// Modifier bits as terminals number them (the parameter is 1 plus these).
constexpr int SHIFT = 1;
constexpr int ALT = 2;
constexpr int CTRL = 4;

constexpr char ESC = '\x1b';

KeyEvent with_mods(KeyEvent event, int mods) {
  event.shift = (mods & SHIFT) != 0;
  event.alt = (mods & ALT) != 0;
  event.ctrl = (mods & CTRL) != 0;
  return event;
}

KeyEvent named(Key key, int mods) { return with_mods(KeyEvent::named(key), mods); }
KeyEvent byte(std::uint8_t b, int mods) { return with_mods(KeyEvent::byte(b), mods); }

// The function keys beyond F12 that terminals send for F1..F12 with
// modifiers: 13-24 Shift, 25-36 Ctrl, 37-48 Ctrl+Shift, 49-60 Alt,
// 61-63 Alt+Shift.
std::optional<KeyEvent> function_key(int number, int mods) {
  if (number < 1 || number > 63) return std::nullopt;
  static constexpr int GROUP_MODS[] = {0, SHIFT, CTRL, CTRL | SHIFT, ALT, ALT | SHIFT};
  const int group = (number - 1) / 12;
  const int base = (number - 1) % 12;
  return named(static_cast<Key>(static_cast<int>(Key::f1) + base), mods | GROUP_MODS[group]);
}

// The kitty protocol's codes for keys that have no character.
std::optional<KeyEvent> kitty_functional_key(long code, int mods) {
  const bool ctrl = (mods & CTRL) != 0;
  switch (code) {
    case 57359: return named(Key::scroll_lock, mods);
    case 57360: return named(Key::num_lock, mods);
    case 57361: return named(Key::print_screen, mods);
    // Pause: on the PC the key is Ctrl+Num Lock, and with Ctrl it is Break.
    case 57362: return named(ctrl ? Key::scroll_lock : Key::num_lock, mods | CTRL);
    case 57414: return byte(13, mods);  // keypad Enter
    case 57417: return named(Key::left, mods);
    case 57418: return named(Key::right, mods);
    case 57419: return named(Key::up, mods);
    case 57420: return named(Key::down, mods);
    case 57421: return named(Key::page_up, mods);
    case 57422: return named(Key::page_down, mods);
    case 57423: return named(Key::home, mods);
    case 57424: return named(Key::end, mods);
    case 57425: return named(Key::insert, mods);
    case 57426: return named(Key::del, mods);
    case 57427: return named(Key::keypad_center, mods);
    default: break;
  }
  if (code >= 57399 && code <= 57408) return byte(static_cast<std::uint8_t>('0' + code - 57399), mods);
  static constexpr char KEYPAD_SIGNS[] = "./*-+";  // 57409..57413
  if (code >= 57409 && code <= 57413) return byte(static_cast<std::uint8_t>(KEYPAD_SIGNS[code - 57409]), mods);
  if (code >= 57376 && code <= 57398) return function_key(static_cast<int>(code - 57376 + 13), mods);
  return std::nullopt;  // modifiers alone, media keys, Caps Lock, Menu ...
}

// A character key: the byte of code page 437, the control byte with Ctrl.
std::optional<KeyEvent> character_key(long code, int mods) {
  if (code >= 57344 && code <= 63743) return kitty_functional_key(code, mods);
  if ((mods & CTRL) != 0 && code < 128) {
    // The three special combinations the terminal offers in place of the
    // PC's Ctrl+Num Lock and Ctrl+PrtSc.
    if ((mods & ALT) == 0 && (code == 's' || code == 'S')) return named(Key::num_lock, mods);
    if ((mods & ALT) == 0 && (code == 'p' || code == 'P')) return named(Key::print_screen, mods);
    if (code == ' ' || code == '@' || code == '2') return byte(0, mods);
    if (code == '6') return byte(30, mods);  // Ctrl+^
    if (code == '-') return byte(31, mods);  // Ctrl+_
    if (code >= '@' && code <= '~') return byte(static_cast<std::uint8_t>(code & 0x1F), mods & ~SHIFT);
    return std::nullopt;  // Ctrl with a digit or a sign yields nothing on the PC
  }
  const std::optional<std::uint8_t> cp437 = unicode_to_cp437(static_cast<char32_t>(code));
  if (!cp437) return std::nullopt;
  // Shift is part of the character itself.
  return byte(*cp437, mods & ~SHIFT);
}

// A code point as a key, control codes included (a byte typed, the kitty
// protocol's key code, modifyOtherKeys' character): Tab, Enter and Esc are
// themselves, DEL is Backspace (8), and every other control code is Ctrl
// with its letter or sign (so BS is Ctrl+H, NUL is Ctrl+Space).
std::optional<KeyEvent> code_point_key(long code, int mods) {
  switch (code) {
    case 9: case 13: case 27: return byte(static_cast<std::uint8_t>(code), mods);
    case 127: return byte(8, mods);
    case 0: return character_key(' ', mods | CTRL);
    default: break;
  }
  if (code >= 1 && code <= 26) return character_key('a' + code - 1, mods | CTRL);
  if (code >= 28 && code <= 31) return character_key(code + 0x40, mods | CTRL);
  return character_key(code, mods);
}

// The code point of one whole UTF-8 character (2 to 4 bytes whose lead and
// continuation bytes are checked already); none for an overlong form, a
// surrogate or a value beyond U+10FFFF.
std::optional<long> decode_utf8(std::string_view unit) {
  long code = static_cast<unsigned char>(unit[0]) & (unit.size() == 2 ? 0x1F : unit.size() == 3 ? 0x0F : 0x07);
  for (char c : unit.substr(1)) code = (code << 6) | (static_cast<unsigned char>(c) & 0x3F);
  static constexpr long SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < SMALLEST[unit.size()] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return std::nullopt;
  return code;
}

// One byte below 0x80 or one whole UTF-8 character as a key.
std::optional<KeyEvent> unit_key(std::string_view unit, int mods) {
  if (unit.size() == 1) return code_point_key(static_cast<unsigned char>(unit[0]), mods);
  const std::optional<long> code = decode_utf8(unit);
  return code ? character_key(*code, mods) : std::nullopt;
}

// The numbers of a control sequence: at most eight, separated by ';', each
// the first of its ':'-separated parts; -1 where a number is left out.
struct Parameters {
  static constexpr std::size_t MAX = 8;
  std::array<long, MAX> values{};
  std::size_t count = 0;

  long at(std::size_t i) const { return i < count ? values[i] : -1; }
  // The modifier parameter (1 plus the bits); none when left out.
  int mods(std::size_t i) const { return at(i) >= 1 ? static_cast<int>((at(i) - 1) & (SHIFT | ALT | CTRL)) : 0; }
};

// Null for what no key sends: a private marker (< = > ?, which open
// answers and mouse reports), too many numbers, or one beyond the largest
// Unicode character.
std::optional<Parameters> parse_parameters(std::string_view text) {
  Parameters p;
  p.count = 1;
  p.values[0] = -1;
  bool in_first_part = true;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (!in_first_part) continue;
      long& value = p.values[p.count - 1];
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value > 0x10FFFF) return std::nullopt;
    } else if (c == ';') {
      if (p.count == Parameters::MAX) return std::nullopt;
      p.values[p.count++] = -1;
      in_first_part = true;
    } else if (c == ':') {
      in_first_part = false;
    } else {
      return std::nullopt;
    }
  }
  return p;
}

// CSI number ~: the editing keys and the function keys, as the VT220 and
// xterm number them; 27 is modifyOtherKeys (27 ; modifiers ; character).
std::optional<KeyEvent> tilde_key(const Parameters& p) {
  const int mods = p.mods(1);
  switch (p.at(0)) {
    case 1: case 7: return named(Key::home, mods);  // Find, or rxvt's Home
    case 2: return named(Key::insert, mods);
    case 3: return named(Key::del, mods);
    case 4: case 8: return named(Key::end, mods);  // Select, or rxvt's End
    case 5: return named(Key::page_up, mods);
    case 6: return named(Key::page_down, mods);
    case 27: return p.count >= 3 && p.at(2) >= 0 ? code_point_key(p.at(2), mods) : std::nullopt;
    default: break;
  }
  // F1..F20 by their numbers 11-15, 17-21, 23-26, 28-29, 31-34.
  static constexpr int FUNCTION_NUMBERS[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                             23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (int f = 0; f < 20; ++f) {
    if (p.at(0) == FUNCTION_NUMBERS[f]) return function_key(f + 1, mods);
  }
  return std::nullopt;  // 200 and 201 mark a paste; others are no key
}

// The keys both CSI and SS3 send by a final letter.
std::optional<KeyEvent> letter_key(char final_byte, int mods) {
  switch (final_byte) {
    case 'A': return named(Key::up, mods);
    case 'B': return named(Key::down, mods);
    case 'C': return named(Key::right, mods);
    case 'D': return named(Key::left, mods);
    case 'E': return named(Key::keypad_center, mods);
    case 'F': return named(Key::end, mods);
    case 'H': return named(Key::home, mods);
    case 'P': return function_key(1, mods);
    case 'Q': return function_key(2, mods);
    case 'R': return function_key(3, mods);
    case 'S': return function_key(4, mods);
    case 'Z': return byte(9, mods | SHIFT);  // Shift+Tab
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> csi_key(const Parameters& p, char final_byte) {
  if (final_byte == '~') return tilde_key(p);
  if (final_byte == 'u') return p.at(0) >= 0 ? code_point_key(p.at(0), p.mods(1)) : std::nullopt;
  return letter_key(final_byte, p.mods(1));
}

// SS3 (ESC O) with the application keypad's keys; a number before the
// final byte, where a terminal sends one, is the modifier.
std::optional<KeyEvent> ss3_key(const Parameters& p, char final_byte) {
  const int mods = p.mods(p.count - 1);
  if (final_byte == 'M') return byte(13, mods);  // keypad Enter
  if (final_byte == 'X') return byte('=', mods);
  static constexpr char KEYPAD[] = "*+,-./0123456789";  // j..y
  if (final_byte >= 'j' && final_byte <= 'y') return byte(static_cast<std::uint8_t>(KEYPAD[final_byte - 'j']), mods);
  return letter_key(final_byte, mods);
}

// A control sequence longer than this is no key.
constexpr std::size_t MAX_SEQUENCE = 64;
// An answer that runs on this long without its end is no answer.
constexpr std::size_t MAX_ANSWER = 4096;

}  // namespace

KeyDecoder::KeyDecoder(const char*) {}

void KeyDecoder::push(std::string_view bytes) {
  // Only whole, valid UTF-8 characters go on: a stray byte from 0x80 up
  // (a C1 control, a broken character) is dropped here.
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (utf8_needed_ > 0) {
      if ((b & 0xC0) == 0x80) {
        utf8_.push_back(c);
        if (--utf8_needed_ == 0) push_unit(utf8_);
        continue;
      }
      utf8_needed_ = 0;  // broken character: dropped
    }
    if (b < 0x80) {
      push_unit(std::string_view(&c, 1));
    } else if (b >= 0xC2 && b <= 0xF4) {
      utf8_.assign(1, c);
      utf8_needed_ = b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    }
  }
}

void KeyDecoder::emit(std::optional<KeyEvent> event) {
  if (event) taken_.push_back(*event);
}

void KeyDecoder::end_sequence() {
  state_ = State::normal;
  parameters_.clear();
  broken_ = false;
}

void KeyDecoder::reset() {
  end_sequence();
  introducer_ = 0;
  skipped_ = 0;
  answer_escape_ = false;
  utf8_.clear();
  utf8_needed_ = 0;
  taken_.clear();
}

// `unit` is one byte below 0x80 or one whole UTF-8 character.
void KeyDecoder::push_unit(std::string_view unit) {
  const char c = unit.size() == 1 ? unit[0] : '\0';
  const auto b = static_cast<unsigned char>(c);
  switch (state_) {
    case State::normal:
      if (c == ESC) {
        state_ = State::escape;
      } else {
        emit(unit_key(unit, 0));
      }
      return;
    case State::escape:
      if (c == '[' || c == 'O') {
        state_ = State::control;
        introducer_ = c;
      } else if (c == '_' || c == ']' || c == 'P') {
        state_ = State::string_opening;
        introducer_ = c;
      } else if (c == ESC) {
        emit(byte(27, 0));  // the first Esc stands alone
      } else {
        emit(unit_key(unit, ALT));
        state_ = State::normal;
      }
      return;
    case State::control:
      if (b >= 0x20 && b <= 0x3F) {
        // An intermediate byte: no key sends such a sequence.
        if (b < 0x30) broken_ = true;
        if (parameters_.size() < MAX_SEQUENCE) parameters_ += c; else broken_ = true;
        return;
      }
      if (b >= 0x40 && b <= 0x7E) {
        end_control_sequence(c);
        return;
      }
      // A control byte or a character inside: the sequence was garbage.
      end_sequence();
      push_unit(unit);
      return;
    case State::console_f_key:
      end_sequence();
      if (c >= 'A' && c <= 'E') {
        emit(function_key(c - 'A' + 1, 0));
      } else {
        push_unit(unit);
      }
      return;
    case State::string_opening:
      if (introducer_ == '_' && c != 'G') {
        // Not a graphics answer: Alt+_ and then this.
        emit(byte('_', ALT));
        end_sequence();
        push_unit(unit);
        return;
      }
      state_ = State::answer;
      skipped_ = 0;
      answer_escape_ = false;
      if (introducer_ != '_') push_unit(unit);  // OSC and DCS content starts here
      return;
    case State::answer:
      // Until ESC \ (or BEL); an overlong answer ends the skipping.
      if ((c == '\\' && answer_escape_) || c == '\a' || ++skipped_ > MAX_ANSWER) {
        end_sequence();
      } else {
        answer_escape_ = c == ESC;
      }
      return;
  }
}

void KeyDecoder::end_control_sequence(char final_byte) {
  const bool ss3 = introducer_ == 'O';
  if (!ss3 && final_byte == '[' && parameters_.empty()) {
    state_ = State::console_f_key;
    return;
  }
  if (!broken_) {
    if (const std::optional<Parameters> p = parse_parameters(parameters_)) {
      emit(ss3 ? ss3_key(*p, final_byte) : csi_key(*p, final_byte));
    }
  }
  end_sequence();
}

std::vector<KeyEvent> KeyDecoder::take(bool force) {
  if (force) {
    // What is held is taken as it stands: Esc, or Alt with the one
    // character after it; a sequence cut short is dropped, and so is an
    // answer that stopped coming (a terminal sends its answer in one piece).
    if (state_ == State::escape) emit(byte(27, 0));
    const bool introducer_only = (state_ == State::control && parameters_.empty()) || state_ == State::string_opening;
    if (introducer_only) emit(byte(static_cast<std::uint8_t>(introducer_), ALT));
    end_sequence();
  }
  std::vector<KeyEvent> events;
  events.swap(taken_);
  return events;
}

bool KeyDecoder::incomplete() const { return state_ != State::normal; }

KeyEvent as_run_key(const KeyEvent& event) {
  if (event.is_character() && event.character == 3 && event.ctrl) return KeyEvent::named(Key::scroll_lock, false, true);
  return event;
}

}  // namespace vortanex
