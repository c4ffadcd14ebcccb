/*
 * Turns a batch of SDL events into window inputs: key events for the program and commands for the
 * window. translate pairs each key press with the text event that follows it, and key_down then
 * tries the combinations, the special keys, the named keys, the keypad and last the typed
 * characters. The first stage that claims a press ends it, even when it gives no input, so the
 * order decides which meaning wins. num_lock_ carries over from one call to the next: key_down
 * toggles it and keypad_key reads it.
 */
#include "platform/window/sdl_key_translator.h"

#include <cctype>
#include <optional>

#include "platform/shared_keys.h"
#include "platform/window/text_input_bytes.h"

namespace vortanex {
namespace {

using Kind = WindowInput::Kind;

// alt_graph is set only together with alt, so a test for plain Alt has to look at both.
struct Modifiers {
  bool shift, ctrl, alt, alt_graph;
};

// Left Alt held along with the right one clears alt_graph, so the pair counts as plain Alt.
Modifiers modifiers_of(const SDL_KeyboardEvent& key) {
  const Uint16 mod = key.keysym.mod;
  const bool alt = (mod & (KMOD_ALT | KMOD_MODE)) != 0;
  // The right Alt key (or the mode switch) is AltGr on many layouts: what it
  // types is a character of its own, not an Alt combination.
  const bool alt_graph = (mod & (KMOD_RALT | KMOD_MODE)) != 0 && (mod & KMOD_LALT) == 0;
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, alt, alt_graph};
}

Key named_key_for(SDL_Scancode scancode) {
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    // Needs Key::f1 and the keys after it to be consecutive, in SDL's order: F3 is f1 + 2.
    return static_cast<Key>(static_cast<int>(Key::f1) + (scancode - SDL_SCANCODE_F1));
  }
  switch (scancode) {
    case SDL_SCANCODE_UP: return Key::up;
    case SDL_SCANCODE_DOWN: return Key::down;
    case SDL_SCANCODE_LEFT: return Key::left;
    case SDL_SCANCODE_RIGHT: return Key::right;
    case SDL_SCANCODE_HOME: return Key::home;
    case SDL_SCANCODE_END: return Key::end;
    case SDL_SCANCODE_PAGEUP: return Key::page_up;
    case SDL_SCANCODE_PAGEDOWN: return Key::page_down;
    case SDL_SCANCODE_INSERT: return Key::insert;
    case SDL_SCANCODE_DELETE: return Key::del;
    default: return Key::none;
  }
}

// A keypad key: its character with Num Lock on and its editing key without.
struct KeypadKey {
  SDL_Scancode scancode;
  std::uint8_t character;
  Key key;
};
// Only the keys with two meanings; keypad_key handles the operators and Enter itself.
constexpr KeypadKey KEYPAD[] = {
    {SDL_SCANCODE_KP_0, '0', Key::insert},    {SDL_SCANCODE_KP_1, '1', Key::end},
    {SDL_SCANCODE_KP_2, '2', Key::down},      {SDL_SCANCODE_KP_3, '3', Key::page_down},
    {SDL_SCANCODE_KP_4, '4', Key::left},      {SDL_SCANCODE_KP_5, '5', Key::keypad_center},
    {SDL_SCANCODE_KP_6, '6', Key::right},     {SDL_SCANCODE_KP_7, '7', Key::home},
    {SDL_SCANCODE_KP_8, '8', Key::up},        {SDL_SCANCODE_KP_9, '9', Key::page_up},
    {SDL_SCANCODE_KP_PERIOD, '.', Key::del},
};

// Ctrl with a key of the host's layout: the PC's control bytes.
std::optional<KeyEvent> control_key(int base) {
  // Ctrl+C: 'c' - 'a' + 1 = 3.
  if (base >= 'a' && base <= 'z') return KeyEvent::byte(static_cast<std::uint8_t>(base - 'a' + 1));
  switch (base) {
    case '[': return KeyEvent::byte(27);
    case '\\': return KeyEvent::byte(28);
    case ']': return KeyEvent::byte(29);
    case '6': return KeyEvent::byte(30);  // Ctrl+^
    case '-': return KeyEvent::byte(31);  // Ctrl+_
    // Character 0 without a named key: the Ctrl flag alone tells this event from an empty one.
    case '2': return KeyEvent{0, Key::none, false, true, false};
    default: return std::nullopt;
  }
}

// isalnum needs a value in the range of unsigned char; key_down passes 0 to 127.
bool alt_combination_key(int base) { return std::isalnum(base) != 0 || base == '-' || base == '='; }

}  // namespace

// A press and its text must be in the same batch: text that arrives in a later one is typed on its
// own, and the press is translated without it.
std::vector<WindowInput> SdlKeyTranslator::translate(std::span<const SDL_Event> batch) {
  std::vector<WindowInput> out;
  for (std::size_t i = 0; i < batch.size(); ++i) {
    const SDL_Event& event = batch[i];
    switch (event.type) {
      case SDL_QUIT:
        out.push_back({Kind::close, {}});
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) out.push_back({Kind::close, {}});
        break;
      case SDL_KEYDOWN: {
        // The text this press produced follows it (after any composition events).
        std::size_t next = i + 1;
        while (next < batch.size() && batch[next].type == SDL_TEXTEDITING) ++next;
        const char* text = nullptr;
        if (next < batch.size() && batch[next].type == SDL_TEXTINPUT) {
          text = batch[next].text.text;
          // Skips the text event even if key_down makes no use of it; otherwise the loop would
          // type it again, and a keypad 7 would come twice.
          i = next;
        }
        key_down(event.key, text, out);
        break;
      }
      case SDL_TEXTINPUT:  // text without a key press of its own (input methods)
        for (std::uint8_t byte : text_input_bytes(event.text.text)) out.push_back({Kind::key, KeyEvent::byte(byte)});
        break;
      default:
        break;
    }
  }
  return out;
}

// True means that the press belongs to the keypad, not that it gave a key: key_down then stops,
// and the text of the press is not typed as well.
bool SdlKeyTranslator::keypad_key(const SDL_KeyboardEvent& key, std::vector<WindowInput>& out) {
  const Modifiers m = modifiers_of(key);
  const SDL_Scancode scancode = key.keysym.scancode;
  const auto emit = [&](KeyEvent e) { out.push_back({Kind::key, e}); };
  for (const KeypadKey& k : KEYPAD) {
    if (k.scancode != scancode) continue;
    if (m.alt) return true;  // Alt with keypad digits composes codes on a PC; not provided
    // Shift inverts Num Lock; Ctrl always gives the editing key.
    if (!m.ctrl && num_lock_ != m.shift) {
      emit(KeyEvent::byte(k.character));
    } else {
      // Shift is left out, so with Num Lock on, Shift+7 is a plain Home.
      emit(KeyEvent::named(k.key, false, m.ctrl, false));
    }
    return true;
  }
  std::uint8_t character = 0;
  switch (scancode) {
    case SDL_SCANCODE_KP_DIVIDE: character = '/'; break;
    case SDL_SCANCODE_KP_MULTIPLY: character = '*'; break;
    case SDL_SCANCODE_KP_MINUS: character = '-'; break;
    case SDL_SCANCODE_KP_PLUS: character = '+'; break;
    case SDL_SCANCODE_KP_ENTER:
      // Alt+Enter without Ctrl has already gone to the full screen command, so Alt here means
      // Ctrl+Alt.
      if (!m.alt) emit(KeyEvent::byte(m.ctrl ? 10 : 13));
      return true;
    default: return false;
  }
  if (!m.ctrl && !m.alt) emit(KeyEvent::byte(character));
  return true;
}

void SdlKeyTranslator::key_down(const SDL_KeyboardEvent& key, const char* text, std::vector<WindowInput>& out) {
  const Modifiers m = modifiers_of(key);
  const SDL_Scancode scancode = key.keysym.scancode;
  const SDL_Keycode keycode = key.keysym.sym;
  const bool repeat = key.repeat != 0;
  // Keycodes outside ASCII become 0, which matches no combination below; a key for é (233) can
  // still type through its text.
  const int base = (keycode >= 0 && keycode < 128) ? static_cast<int>(keycode) : 0;
  const auto emit = [&](KeyEvent e) { out.push_back({Kind::key, e}); };
  // For keys that switch something: holding one down must not switch it again with each repeat.
  const auto emit_once = [&](KeyEvent e) {
    if (!repeat) emit(e);
  };
  const auto command = [&](Kind kind) {
    if (!repeat) out.push_back({kind, {}});
  };

  // The window's own keys, and stand-ins for the PC's special combinations
  // on keyboards without Pause, Num Lock or Print Screen. The PC keyboard
  // gives nothing for Ctrl+Alt with a letter, so the program never sees these.
  if (m.alt && !m.ctrl && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
    command(Kind::toggle_full_screen);
    return;
  }
  // AltGr is kept out because Windows reports it as Ctrl with the right Alt; AltGr+E for a euro
  // sign would otherwise toggle the printer echo.
  if (m.ctrl && m.alt && !m.alt_graph) {
    switch (base) {
      case 's': emit_once(SAVE_SCREEN_KEY); return;
      // The pace keys repeat while held.
      case 'f': emit(PACE_FASTER_KEY); return;
      case 'z': emit(PACE_SLOWER_KEY); return;
      case 'x': emit_once(PACE_UNLIMITED_KEY); return;
      case 'b': emit_once(KeyEvent::named(Key::scroll_lock, false, true)); return;
      case 'p': emit_once(KeyEvent::named(Key::num_lock, false, true)); return;
      case 'e': emit_once(KeyEvent::named(Key::print_screen, false, true)); return;
      default: break;
    }
  }

  switch (scancode) {
    case SDL_SCANCODE_PAUSE:  // with Ctrl, the Break key
      emit_once(m.ctrl ? KeyEvent::named(Key::scroll_lock, m.shift, true, m.alt)
                       : KeyEvent::named(Key::pause, m.shift, false, m.alt));
      return;
    case SDL_SCANCODE_SCROLLLOCK:
      emit_once(KeyEvent::named(Key::scroll_lock, m.shift, m.ctrl, m.alt));
      return;
    case SDL_SCANCODE_NUMLOCKCLEAR:
      // Leaves before the toggle, or a held key would keep flipping num_lock_.
      if (repeat) return;
      // Ctrl+Num Lock is the pause combination and leaves the lock as it was.
      if (!m.ctrl) num_lock_ = !num_lock_;
      emit(KeyEvent::named(Key::num_lock, m.shift, m.ctrl, m.alt));
      return;
    case SDL_SCANCODE_PRINTSCREEN:
      emit_once(KeyEvent::named(Key::print_screen, m.shift, m.ctrl, m.alt));
      return;
    case SDL_SCANCODE_CAPSLOCK:
      emit_once(KeyEvent::named(Key::caps_lock, m.shift, m.ctrl, m.alt));
      return;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
      emit_once(KeyEvent::named(Key::shift));
      return;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL:
      emit_once(KeyEvent::named(Key::ctrl));
      return;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
      emit_once(KeyEvent::named(Key::alt));
      return;
    case SDL_SCANCODE_RETURN:
      if (!m.alt) emit(KeyEvent::byte(m.ctrl ? 10 : 13));
      return;
    case SDL_SCANCODE_TAB:
      // Built field by field to carry the Shift flag, so that Shift+Tab differs from Tab.
      if (!m.ctrl && !m.alt) emit(KeyEvent{9, Key::none, m.shift, false, false});
      return;
    case SDL_SCANCODE_BACKSPACE:
      if (!m.alt) emit(KeyEvent::byte(m.ctrl ? 127 : 8));
      return;
    case SDL_SCANCODE_ESCAPE:
      if (!m.alt) emit(KeyEvent::byte(27));
      return;
    default:
      break;
  }
  if (const Key named = named_key_for(scancode); named != Key::none) {
    emit(KeyEvent::named(named, m.shift, m.ctrl, m.alt));
    return;
  }
  if (keypad_key(key, out)) return;

  // Keys that type characters.
  const std::vector<std::uint8_t> typed = text != nullptr ? text_input_bytes(text) : std::vector<std::uint8_t>{};
  // Whether the press typed just the key's own character, or nothing. Then the right Alt works as
  // a plain Alt: "a" on the A key goes on to the Alt combinations. An "@" on the Q key is typed
  // instead, as is any character of several UTF-8 bytes.
  const bool own_character =
      text == nullptr || (text[0] != '\0' && text[1] == '\0' && std::tolower(static_cast<unsigned char>(text[0])) == base);
  if (m.alt_graph && !own_character) {
    for (std::uint8_t byte : typed) emit(KeyEvent::byte(byte));
    return;
  }
  // Goes by the key and not its text; a key without a control byte gives nothing.
  if (m.ctrl && !m.alt) {
    if (const std::optional<KeyEvent> control = control_key(base)) emit(*control);
    return;
  }
  if (m.alt) {
    // The event holds the unshifted character, so Alt+Shift+A gives the same 'a' as Alt+A.
    // Ctrl+Alt gives nothing here.
    if (!m.ctrl && alt_combination_key(base)) {
      emit(KeyEvent{static_cast<std::uint8_t>(base), Key::none, false, false, true});
    }
    return;
  }
  // A press without text, such as a dead key, types nothing.
  for (std::uint8_t byte : typed) emit(KeyEvent::byte(byte));
}


}  // namespace vortanex
