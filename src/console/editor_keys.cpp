/*
 * Translates one key event into the action the line editor is to take, without keeping any state.
 * Named keys and character bytes take separate paths, and Alt is settled before a character's code
 * is looked at. An action carries a byte only when it is plain text, and a number only when it is
 * a soft key. A separate test tells which actions end insert mode.
 */
#include "console/editor_keys.h"

#include "console/reply_line.h"

namespace vortanex {
namespace {

EditorKey act(EditorAction action) { return EditorKey{action, 0, 0}; }

// A character byte: the control characters are the Ctrl-letter twins of
// the editing keys, or entered as glyphs, or refused.
EditorKey classify_character(std::uint8_t c) {
  // A Ctrl-letter arrives as the letter's place in the alphabet: Ctrl+B is 2 and moves a word
  // left, Ctrl+K is 11 and acts as Home.
  switch (c) {
    case 0: return act(EditorAction::bell);  // Ctrl+2
    case 2: return act(EditorAction::word_left);
    case 3: return act(EditorAction::interrupt);
    case 5: return act(EditorAction::delete_to_end);
    case 6: return act(EditorAction::word_right);
    case 7: return act(EditorAction::bell);
    case 8: return act(EditorAction::backspace);
    case 9: return act(EditorAction::tab);
    case 10: return act(EditorAction::line_feed);
    case 11: return act(EditorAction::home);
    case 12: return act(EditorAction::bell);
    case 13: return act(EditorAction::accept);
    case 14: return act(EditorAction::end);
    case 18: return act(EditorAction::toggle_insert);
    case 20: return act(EditorAction::toggle_key_labels);
    case 21: return act(EditorAction::delete_all);
    // Esc clears the line just as Ctrl+U (21) does.
    case 27: return act(EditorAction::delete_all);
    case 28: return act(EditorAction::right);
    case 29: return act(EditorAction::left);
    case 30: return act(EditorAction::bell);  // Ctrl+^
    case 31: return act(EditorAction::bell);  // Ctrl+_
    default:
      // 32..255 and Ctrl+A, D, O, P, Q, S, V, W, X, Y, Z.
      return EditorKey{EditorAction::plain, c, 0};
  }
}

EditorKey classify_named(const KeyEvent& key) {
  // Zero means not a function key. This test precedes the Alt test below, so Alt+F1 rings the bell
  // where Alt with another named key is dropped.
  if (const int f = function_key_number(key.key); f != 0) {
    if (key.shift || key.ctrl || key.alt) return act(EditorAction::bell);
    return EditorKey{EditorAction::soft_key, 0, f};
  }
  if (key.alt) return act(EditorAction::drop);
  switch (key.key) {
    case Key::up:
    case Key::down:
      return act(key.ctrl ? EditorAction::drop : EditorAction::bell);
    case Key::page_up:
    case Key::page_down:
      return act(EditorAction::bell);
    case Key::left: return act(key.ctrl ? EditorAction::word_left : EditorAction::left);
    case Key::right: return act(key.ctrl ? EditorAction::word_right : EditorAction::right);
    case Key::home: return act(key.ctrl ? EditorAction::bell : EditorAction::home);
    case Key::end: return act(key.ctrl ? EditorAction::delete_to_end : EditorAction::end);
    case Key::insert: return act(EditorAction::toggle_insert);
    case Key::del: return act(EditorAction::delete_at_cursor);
    case Key::print_screen: return act(key.ctrl ? EditorAction::bell : EditorAction::drop);
    // Ctrl+Scroll Lock is the PC's Ctrl+Break, kept as an action of its own apart from Ctrl+C,
    // which arrives as character 3.
    case Key::scroll_lock: return act(key.ctrl ? EditorAction::break_key : EditorAction::drop);
    default: return act(EditorAction::drop);
  }
}

}  // namespace

EditorKey classify_key(const KeyEvent& key) {
  if (!key.is_character()) return classify_named(key);
  const std::uint8_t c = key.character;
  if (key.alt) {
    // Alt with a word character, minus or equals sign rings the bell; with other characters it is
    // dropped silently. None of them is entered as text.
    const bool refused = is_word_character(static_cast<char>(c)) || c == '-' || c == '=';
    return act(refused ? EditorAction::bell : EditorAction::drop);
  }
  // Tab has the same code with or without Shift, so this must be caught while the event's flags
  // are still at hand.
  if (c == 9 && key.shift) return act(EditorAction::bell);  // Shift+Tab
  return classify_character(c);
}

// Typing, backspace, tab, deleting at the cursor and soft keys fall to the default and leave
// insert mode on. toggle_insert does too, since it changes the mode itself. An action added later
// also keeps insert mode unless it is listed here.
bool switches_insert_off(EditorAction action) {
  switch (action) {
    case EditorAction::accept:
    case EditorAction::delete_all:
    case EditorAction::left:
    case EditorAction::right:
    case EditorAction::home:
    case EditorAction::end:
    case EditorAction::word_left:
    case EditorAction::word_right:
    case EditorAction::delete_to_end:
    case EditorAction::line_feed:
    case EditorAction::interrupt:
    case EditorAction::break_key:
      return true;
    default:
      return false;
  }
}

}  // namespace vortanex
