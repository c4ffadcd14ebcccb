/*
 * Builds SDL_Event values for a key press, typed text and a quit request, and puts them into SDL's
 * queue for the tested code to poll. As in real SDL, a key press carries no text, so a test that
 * types a letter pushes key_down and then text_input. SDL's event subsystem must be running before
 * push is called.
 */
#pragma once
// Synthetic SDL events, as SDL's queue would hold them.
#include <SDL.h>

#include <cstring>
#include <initializer_list>

namespace vortanex::testing {

// The keycode a US layout gives a scan code.
inline SDL_Keycode us_keycode(SDL_Scancode scancode) {
  // SDL numbers the letter scan codes in a row, so C gives 'a' + 2 = 'c'. Keycodes ignore Shift
  // and stay lower case.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'a' + (scancode - SDL_SCANCODE_A);
  // SDL places 0 after 9, so the zero key needs its own case below.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  switch (scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return SDLK_RETURN;
    case SDL_SCANCODE_ESCAPE: return SDLK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return SDLK_BACKSPACE;
    case SDL_SCANCODE_TAB: return SDLK_TAB;
    case SDL_SCANCODE_SPACE: return ' ';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    default: return SDL_SCANCODE_TO_KEYCODE(scancode);
  }
}

inline SDL_Event key_down(SDL_Scancode scancode, Uint16 modifiers = 0, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = us_keycode(scancode);
  event.key.keysym.mod = modifiers;
  return event;
}

inline SDL_Event text_input(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The copy stops one byte short of the array, and the zero-filled event supplies the terminator.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

inline SDL_Event quit_event() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  return event;
}

// Puts events into SDL's queue, as the desktop would.
inline void push(std::initializer_list<SDL_Event> events) {
  // SDL_PushEvent takes a non-const pointer, while the list's elements are const, hence the copy.
  for (SDL_Event e : events) SDL_PushEvent(&e);
}

}  // namespace vortanex::testing
