// The presenter's side of the keyboard and the window's life, through SDL's
// own event queue.
#include <gtest/gtest.h>

#include "support/offscreen_window.h"
#include "support/sdl_events.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;
using testing::key_down;
using testing::push;
using testing::OffscreenWindow;
using testing::text_input;

// Every event the presenter delivers, whether or not it reaches the buffer.
struct DeliveredKeys {
  std::vector<KeyEvent> events;
  explicit DeliveredKeys(Machine& machine) {
    machine.keyboard.hook_filter([this](const KeyEvent& e) {
      events.push_back(e);
      return true;
    });
  }
};


TEST(WindowPresenter, KeysFromTheEventQueueReachTheKeyboardInOrder) {
  OffscreenWindow window;
  Machine machine;
  DeliveredKeys delivered(machine);
  push({key_down(SDL_SCANCODE_F10), key_down(SDL_SCANCODE_LEFT, KMOD_LCTRL), key_down(SDL_SCANCODE_PAUSE, KMOD_LCTRL),
        key_down(SDL_SCANCODE_NUMLOCKCLEAR, KMOD_LCTRL), key_down(SDL_SCANCODE_5), text_input("5"),
        key_down(SDL_SCANCODE_E, KMOD_RALT), text_input("\xE2\x82\xAC")});
  window.advance(20ms);
  window.service(machine);
  const std::vector<KeyEvent> expected = {
      KeyEvent::named(Key::f10), KeyEvent::named(Key::left, false, true), KeyEvent::named(Key::scroll_lock, false, true),
      KeyEvent::named(Key::num_lock, false, true), KeyEvent::byte('5')};
  EXPECT_EQ(delivered.events, expected);
  // Into the buffer go only the keys the PC's buffer takes.
  EXPECT_EQ(machine.keyboard.poll(), KeyEvent::named(Key::f10));
  EXPECT_EQ(machine.keyboard.poll(), KeyEvent::named(Key::left, false, true));
  EXPECT_EQ(machine.keyboard.poll(), KeyEvent::byte('5'));
  EXPECT_FALSE(machine.keyboard.poll());
}

TEST(WindowPresenter, WaitingTakesKeysAtOnce) {
  OffscreenWindow window;
  Machine machine;
  push({key_down(SDL_SCANCODE_Q), text_input("q")});
  window.presenter->wait_for_input(machine, 1000ms);
  EXPECT_EQ(machine.keyboard.poll(), KeyEvent::byte('q'));
}

TEST(WindowPresenter, ClosingTheWindowBreaksAndAnswersEveryLaterWait) {
  OffscreenWindow window;
  Machine machine;
  DeliveredKeys delivered(machine);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push({key_down(SDL_SCANCODE_A), text_input("a"), quit});
  window.advance(20ms);
  window.service(machine);
  EXPECT_TRUE(window.presenter->closed());
  EXPECT_EQ(window.presenter->canvas(), nullptr) << "the window is gone at once";
  EXPECT_EQ(delivered.events,
            (std::vector<KeyEvent>{KeyEvent::byte('a'), KeyEvent::named(Key::scroll_lock, false, true)}));

  // While the run goes on (a pause resumed by the break, say), the break
  // comes again; a key wait gets a key as well, so nothing waits forever.
  delivered.events.clear();
  machine.keyboard.flush();
  window.presenter->service(machine);
  window.presenter->wait_for_input(machine, 20ms);
  EXPECT_EQ(delivered.events,
            (std::vector<KeyEvent>{KeyEvent::named(Key::scroll_lock, false, true),
                                   KeyEvent::named(Key::scroll_lock, false, true), KeyEvent::byte(3)}));
  EXPECT_EQ(machine.keyboard.poll(), KeyEvent::byte(3));
  window.presenter->bell(machine);  // no window, no sound, no failure
  window.presenter->give_back(machine);
  window.presenter->give_back(machine);
}

TEST(WindowPresenter, RedrawsOnlyWhenSomethingChangedAndNotFasterThanTheDisplay) {
  OffscreenWindow window;
  Machine machine;
  machine.screen.mode = 12;
  machine.screen.palette[15] = Rgb{255, 255, 255};
  const auto shown_corner = [&] {
    int w = 0, h = 0;
    const auto pixels = window.presenter->canvas()->read_back(w, h);
    return pixels.at(0);
  };
  window.advance(20ms);
  window.service(machine);
  EXPECT_EQ(shown_corner(), 0xFF000000u);

  machine.screen.pixel(0, 0) = 15;
  machine.screen.touch();
  window.advance(1ms);  // too soon after the last redraw
  window.service(machine);
  EXPECT_EQ(shown_corner(), 0xFF000000u);
  window.advance(30ms);
  window.service(machine);
  EXPECT_EQ(shown_corner(), 0xFFFFFFFFu);

  // A key wait shows the latest change at once.
  machine.screen.pixel(0, 0) = 0;
  machine.screen.touch();
  window.advance(1ms);
  window.presenter->wait_for_input(machine, 0ms);
  EXPECT_EQ(shown_corner(), 0xFF000000u);
}

TEST(WindowPresenter, AltEnterTogglesFullScreen) {
  OffscreenWindow window;
  Machine machine;
  SDL_Window* sdl_window = SDL_GetWindowFromID(window.presenter->canvas()->window_id());
  const auto full_screen = [&] { return (SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_FULLSCREEN) != 0; };
  ASSERT_FALSE(full_screen());
  for (bool expected : {true, false}) {
    push({key_down(SDL_SCANCODE_RETURN, KMOD_LALT)});
    window.advance(20ms);
    window.service(machine);
    EXPECT_EQ(full_screen(), expected);
  }
  EXPECT_FALSE(machine.keyboard.key_waiting()) << "the program never sees Alt+Enter";
}

TEST(WindowPresenter, SlashDevNullCountsAsTheConsole) {
  OffscreenWindow window;
  EXPECT_TRUE(window.presenter->null_device_is_console());
  EXPECT_STREQ(window.presenter->name(), "window");
}

}  // namespace
}  // namespace vortanex
