/*
 * Feeds batches of SDL events to SdlKeyTranslator and compares the inputs that come out, in order,
 * with the expected list. SDL may report one keystroke twice, as a key press and as text, and the
 * cases fix which of the two counts so that it arrives once. The table test gives each row a fresh
 * translator, while the keypad test keeps one through all its calls, because the Num Lock state it
 * checks is carried from call to call.
 */
#include "platform/window/sdl_key_translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/shared_keys.h"
#include "support/sdl_events.h"

namespace vortanex {

// How a failing case shows its events.
void PrintTo(const WindowInput& input, std::ostream* os) {
  *os << "{kind " << static_cast<int>(input.kind) << " char " << int(input.key.character) << " key "
      << int(input.key.key) << " s" << input.key.shift << " c" << input.key.ctrl << " a" << input.key.alt << "}";
}

namespace {

using testing::key_down;
using testing::quit_event;
using testing::text_input;
using Kind = WindowInput::Kind;

WindowInput key(KeyEvent e) { return {Kind::key, e}; }
// The key is left at its default value, so the comparison also expects a command to carry no key.
WindowInput command(Kind kind) { return {kind, {}}; }
// The flags after the key are Shift, Ctrl and Alt, in that order.
constexpr KeyEvent ALT(std::uint8_t c) { return KeyEvent{c, Key::none, false, false, true}; }

// One row of the table: the whole batch goes into a single translate() call, and an empty
// `expected` means that the keystroke must give nothing at all.
struct Case {
  const char* name;
  std::vector<SDL_Event> batch;
  std::vector<WindowInput> expected;
};

// A printable key gives nothing on its press; its byte comes from the text that follows, so
// pressing 7 with the text "7" gives a single '7'. With Alt held it is the other way round: Alt+=
// gives its key with no text event, and the text "x" after Alt+X adds nothing. Enter, Tab,
// Backspace and Esc also come from the press, so the text of Tab must not add a second one.
TEST(SdlKeyTranslator, KeysArriveOnceAsThePcKeyboardGivesThem) {
  // These are the left-hand modifiers. The AltGr rows use KMOD_RALT, which must not act as Alt:
  // with it Q gives a plain '@', and Ctrl+AltGr+F gives nothing, where Ctrl+Alt+F gives the pace
  // key.
  const Uint16 CTRL = KMOD_LCTRL, ALT_ = KMOD_LALT, SHIFT = KMOD_LSHIFT;
  // Text becomes code page bytes: "é" is 0x82, "€" has no byte, and "♥" is dropped because its
  // byte, 3, is also that of Ctrl+C. Ctrl keeps the low five bits of a character, so ']' (0x5D)
  // gives 29. Ctrl+2 gives byte 0 and keeps its Ctrl flag, which tells it from an empty event. A
  // third argument of true to key_down marks a held key: letters and the slower pace repeat, a
  // lone Shift and the unlimited pace do not.
  const std::vector<Case> cases = {
      {"F10", {key_down(SDL_SCANCODE_F10)}, {key(KeyEvent::named(Key::f10))}},
      {"Shift+F3", {key_down(SDL_SCANCODE_F3, SHIFT)}, {key(KeyEvent::named(Key::f3, true))}},
      {"Ctrl+Left", {key_down(SDL_SCANCODE_LEFT, CTRL)}, {key(KeyEvent::named(Key::left, false, true))}},
      {"Ctrl+Up (dropped by the editor, still a key)", {key_down(SDL_SCANCODE_UP, CTRL)},
       {key(KeyEvent::named(Key::up, false, true))}},
      {"Ctrl+Pause is the break", {key_down(SDL_SCANCODE_PAUSE, CTRL)},
       {key(KeyEvent::named(Key::scroll_lock, false, true))}},
      {"Pause alone", {key_down(SDL_SCANCODE_PAUSE)}, {key(KeyEvent::named(Key::pause))}},
      {"Ctrl+Alt+Pause keeps its Alt", {key_down(SDL_SCANCODE_PAUSE, CTRL | ALT_)},
       {key(KeyEvent::named(Key::scroll_lock, false, true, true))}},
      {"Ctrl+Num Lock is the pause", {key_down(SDL_SCANCODE_NUMLOCKCLEAR, CTRL)},
       {key(KeyEvent::named(Key::num_lock, false, true))}},
      {"Ctrl+Print Screen is the echo", {key_down(SDL_SCANCODE_PRINTSCREEN, CTRL)},
       {key(KeyEvent::named(Key::print_screen, false, true))}},
      {"stand-in Ctrl+Alt+B", {key_down(SDL_SCANCODE_B, CTRL | ALT_)},
       {key(KeyEvent::named(Key::scroll_lock, false, true))}},
      {"stand-in Ctrl+Alt+P", {key_down(SDL_SCANCODE_P, CTRL | ALT_)},
       {key(KeyEvent::named(Key::num_lock, false, true))}},
      {"stand-in Ctrl+Alt+E", {key_down(SDL_SCANCODE_E, CTRL | ALT_)},
       {key(KeyEvent::named(Key::print_screen, false, true))}},
      {"digit from its text", {key_down(SDL_SCANCODE_7), text_input("7")}, {key(KeyEvent::byte('7'))}},
      {"shifted letter from its text", {key_down(SDL_SCANCODE_A, SHIFT), text_input("A")}, {key(KeyEvent::byte('A'))}},
      {"accented letter (dead key first)", {key_down(SDL_SCANCODE_LEFTBRACKET), key_down(SDL_SCANCODE_E), text_input("é")},
       {key(KeyEvent::byte(0x82))}},
      {"character outside the code page", {key_down(SDL_SCANCODE_E, KMOD_RALT), text_input("€")}, {}},
      {"text that would be a control byte", {text_input("♥")}, {}},
      {"text without a key press", {text_input("ab")}, {key(KeyEvent::byte('a')), key(KeyEvent::byte('b'))}},
      {"Alt+letter with its text", {key_down(SDL_SCANCODE_X, ALT_), text_input("x")}, {key(ALT('x'))}},
      {"Alt+digit", {key_down(SDL_SCANCODE_1, ALT_), text_input("1")}, {key(ALT('1'))}},
      {"Alt+=", {key_down(SDL_SCANCODE_EQUALS, ALT_)}, {key(ALT('='))}},
      {"Alt+comma gives nothing", {key_down(SDL_SCANCODE_COMMA, ALT_), text_input(",")}, {}},
      {"AltGr character", {key_down(SDL_SCANCODE_Q, KMOD_RALT), text_input("@")}, {key(KeyEvent::byte('@'))}},
      {"Ctrl+C (no text)", {key_down(SDL_SCANCODE_C, CTRL)}, {key(KeyEvent::byte(3))}},
      {"Ctrl+2", {key_down(SDL_SCANCODE_2, CTRL)}, {key(KeyEvent{0, Key::none, false, true, false})}},
      {"Ctrl+]", {key_down(SDL_SCANCODE_RIGHTBRACKET, CTRL)}, {key(KeyEvent::byte(29))}},
      {"Ctrl+semicolon gives nothing", {key_down(SDL_SCANCODE_SEMICOLON, CTRL)}, {}},
      {"Enter", {key_down(SDL_SCANCODE_RETURN)}, {key(KeyEvent::byte(13))}},
      {"Ctrl+Enter is a line feed", {key_down(SDL_SCANCODE_RETURN, CTRL)}, {key(KeyEvent::byte(10))}},
      {"Tab with its text", {key_down(SDL_SCANCODE_TAB), text_input("\t")}, {key(KeyEvent::byte(9))}},
      {"Shift+Tab", {key_down(SDL_SCANCODE_TAB, SHIFT)}, {key(KeyEvent{9, Key::none, true, false, false})}},
      {"Backspace", {key_down(SDL_SCANCODE_BACKSPACE)}, {key(KeyEvent::byte(8))}},
      {"Esc", {key_down(SDL_SCANCODE_ESCAPE)}, {key(KeyEvent::byte(27))}},
      {"Delete", {key_down(SDL_SCANCODE_DELETE)}, {key(KeyEvent::named(Key::del))}},
      {"lone Shift", {key_down(SDL_SCANCODE_LSHIFT, SHIFT)}, {key(KeyEvent::named(Key::shift))}},
      {"lone Ctrl", {key_down(SDL_SCANCODE_RCTRL, KMOD_RCTRL)}, {key(KeyEvent::named(Key::ctrl))}},
      {"lone Alt", {key_down(SDL_SCANCODE_LALT, ALT_)}, {key(KeyEvent::named(Key::alt))}},
      {"held Shift repeats nothing", {key_down(SDL_SCANCODE_LSHIFT, SHIFT, true)}, {}},
      {"held letter repeats", {key_down(SDL_SCANCODE_K, 0, true), text_input("k")}, {key(KeyEvent::byte('k'))}},
      {"a key with no PC meaning", {key_down(SDL_SCANCODE_LGUI)}, {}},
      {"Alt+Enter toggles full screen", {key_down(SDL_SCANCODE_RETURN, ALT_)}, {command(Kind::toggle_full_screen)}},
      {"Ctrl+Alt+S saves the screen", {key_down(SDL_SCANCODE_S, CTRL | ALT_)}, {key(SAVE_SCREEN_KEY)}},
      {"Ctrl+Alt+F: faster", {key_down(SDL_SCANCODE_F, CTRL | ALT_)}, {key(PACE_FASTER_KEY)}},
      {"Ctrl+Alt+Z: slower, also when held", {key_down(SDL_SCANCODE_Z, CTRL | ALT_, true)},
       {key(PACE_SLOWER_KEY)}},
      {"Ctrl+Alt+X: no limit, once when held", {key_down(SDL_SCANCODE_X, CTRL | ALT_, true)}, {}},
      {"Ctrl+Alt+X", {key_down(SDL_SCANCODE_X, CTRL | ALT_)}, {key(PACE_UNLIMITED_KEY)}},
      {"Ctrl+AltGr+F is no pace key", {key_down(SDL_SCANCODE_F, CTRL | KMOD_RALT)}, {}},
      {"closing", {quit_event()}, {command(Kind::close)}},
      {"typed ahead in one batch",
       {key_down(SDL_SCANCODE_1), text_input("1"), key_down(SDL_SCANCODE_COMMA), text_input(","),
        key_down(SDL_SCANCODE_RETURN)},
       {key(KeyEvent::byte('1')), key(KeyEvent::byte(',')), key(KeyEvent::byte(13))}},
  };
  for (const Case& c : cases) {
    // A new translator for each row keeps state such as Num Lock from leaking into the next, so
    // rows can be added or reordered freely.
    SdlKeyTranslator translator;
    EXPECT_EQ(translator.translate(c.batch), c.expected) << c.name;
  }
}

// The steps depend on their order: Num Lock starts on, is switched off halfway, and must still be
// off at the end.
TEST(SdlKeyTranslator, KeypadFollowsItsOwnNumLock) {
  SdlKeyTranslator translator;
  EXPECT_TRUE(translator.num_lock());
  const SDL_Event keypad_4 = key_down(SDL_SCANCODE_KP_4);
  // The host's text for the keypad key is ignored: only the keyboard's own
  // Num Lock counts.
  const std::vector<SDL_Event> with_host_text = {keypad_4, text_input("4")};
  EXPECT_EQ(translator.translate(with_host_text), std::vector<WindowInput>{key(KeyEvent::byte('4'))});
  // Shift reverses Num Lock for this one key, so 4 becomes the left arrow. The expected event
  // carries no Shift flag, unlike Shift+F3 in the table.
  const std::vector<SDL_Event> shifted = {key_down(SDL_SCANCODE_KP_4, KMOD_LSHIFT)};
  EXPECT_EQ(translator.translate(shifted), std::vector<WindowInput>{key(KeyEvent::named(Key::left))});

  const std::vector<SDL_Event> num_lock = {key_down(SDL_SCANCODE_NUMLOCKCLEAR)};
  // The press does two things: it is passed on as a key and it flips the state read on the next
  // line.
  EXPECT_EQ(translator.translate(num_lock), std::vector<WindowInput>{key(KeyEvent::named(Key::num_lock))});
  EXPECT_FALSE(translator.num_lock());
  const std::vector<SDL_Event> without_host_text = {keypad_4};
  // The same press as at the start now gives an arrow, and only the translator's own state has
  // changed in between.
  EXPECT_EQ(translator.translate(without_host_text), std::vector<WindowInput>{key(KeyEvent::named(Key::left))});
  // The 5 has no arrow on it, but with Num Lock off it still gives a key of its own.
  const std::vector<SDL_Event> centre = {key_down(SDL_SCANCODE_KP_5)};
  EXPECT_EQ(translator.translate(centre), std::vector<WindowInput>{key(KeyEvent::named(Key::keypad_center))});

  // Ctrl+Num Lock is the pause, not a Num Lock change.
  const std::vector<SDL_Event> pause = {key_down(SDL_SCANCODE_NUMLOCKCLEAR, KMOD_LCTRL)};
  // The result is not looked at, since the table already covers it. Num Lock is off at this point,
  // so a wrong toggle would turn it on and fail the check below.
  translator.translate(pause);
  EXPECT_FALSE(translator.num_lock());
}

}  // namespace
}  // namespace vortanex
