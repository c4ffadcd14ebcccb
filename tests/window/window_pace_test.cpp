// The window's side of the pace, the run's progress and the held screen,
// its size limit, and what an idle prompt costs it.
#include <gtest/gtest.h>

#include <string>

#include "support/offscreen_window.h"
#include "support/sdl_events.h"

namespace vortanex {
namespace {

using namespace std::chrono_literals;
using testing::key_down;
using testing::push;
using testing::OffscreenWindow;
using testing::text_input;

std::string title_of(OffscreenWindow& window) {
  return SDL_GetWindowTitle(SDL_GetWindowFromID(window.presenter->canvas()->window_id()));
}

TEST(WindowPace, PaceKeysChangeThePaceAndNeverReachTheProgram) {
  OffscreenWindow window;
  Machine machine;
  machine.pace.lines_per_second = 60000;
  push({key_down(SDL_SCANCODE_F, KMOD_LCTRL | KMOD_LALT), key_down(SDL_SCANCODE_F, KMOD_LCTRL | KMOD_LALT)});
  window.advance(20ms);
  window.service(machine);
  EXPECT_EQ(machine.pace.lines_per_second, 240000u);
  push({key_down(SDL_SCANCODE_X, KMOD_LCTRL | KMOD_LALT)});
  window.advance(20ms);
  window.service(machine);
  EXPECT_FALSE(machine.pace.limited());
  push({key_down(SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LALT)});
  window.advance(20ms);
  window.service(machine);
  EXPECT_EQ(machine.pace.lines_per_second, 240000u) << "slower from no limit: the pace it had";
  EXPECT_FALSE(machine.keyboard.key_waiting());
}

TEST(WindowPace, RestTakesInputAtOnceAndShowsTheProgress) {
  OffscreenWindow window;
  Machine machine;
  machine.progress.started = true;
  machine.progress.years = 0.25f;
  machine.progress.run_length = 3;
  machine.progress.pass = 250;
  machine.pace.lines_per_second = 60000;
  push({key_down(SDL_SCANCODE_Q), text_input("q")});
  const auto start = std::chrono::steady_clock::now();
  // The deadline is far off on the window's clock: only the key ends the rest.
  window.presenter->rest(machine, window.now + 10s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(machine.keyboard.poll(), KeyEvent::byte('q'));
  // A rest without input sleeps to its deadline and shows where the run is.
  window.presenter->rest(machine, window.now + 1ms);
  EXPECT_EQ(title_of(window), "vortanex 8% - 0.250 of 3 years, pass 250 - 60000 lines/s");
}

TEST(WindowPace, HoldWaitsForAKeyThatTheProgramNeverSees) {
  OffscreenWindow window;
  Machine machine;
  machine.progress.started = true;
  machine.progress.run_length = 1;
  // A lone Shift does not end the hold; the letter does.
  push({key_down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), key_down(SDL_SCANCODE_K), text_input("k")});
  window.presenter->hold(machine);
  EXPECT_FALSE(machine.keyboard.key_waiting());
  EXPECT_NE(title_of(window).find("press a key to close"), std::string::npos) << title_of(window);
  EXPECT_FALSE(window.presenter->closed());
}

TEST(WindowPace, HoldEndsOnATerminatingSignalOrWhenTheWindowCloses) {
  {
    OffscreenWindow window;
    Machine machine;
    machine.pending_signal.store(15);
    window.presenter->hold(machine);  // returns without a key
  }
  OffscreenWindow window;
  Machine machine;
  push({testing::quit_event()});
  window.presenter->hold(machine);
  EXPECT_TRUE(window.presenter->closed());
  EXPECT_FALSE(machine.keyboard.key_waiting()) << "the run is over: no break is delivered";
}

TEST(WindowSize, NeverSmallerThanThePicture) {
  OffscreenWindow window;
  Machine machine;
  SDL_Window* sdl_window = SDL_GetWindowFromID(window.presenter->canvas()->window_id());
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(sdl_window, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // Where no window manager keeps to the hint, the window grows back.
  SDL_SetWindowSize(sdl_window, 300, 200);
  window.advance(20ms);
  window.service(machine);
  SDL_GetWindowSize(sdl_window, &w, &h);
  EXPECT_GE(w, 640);
  EXPECT_GE(h, 480);
}

// At a prompt only the cursor blinks: each blink sends the cursor's rows,
// not the whole window, and nothing at all while nothing changes.
TEST(WindowIdle, ABlinkSendsOnlyWhatChanged) {
  OffscreenWindow window(2);
  Machine machine;
  ScreenMemory& screen = machine.screen;
  screen.cursor_row = 5;
  screen.cursor_column = 10;
  screen.cursor_visible = true;
  screen.touch();
  window.presenter->wait_for_input(machine, 0ms);
  const WindowCanvas& canvas = *window.presenter->canvas();
  const std::uint64_t first = canvas.pixels_sent();
  EXPECT_GE(first, 1280u * 960u) << "the first picture is sent whole";
  window.advance(1ms);
  window.presenter->wait_for_input(machine, 0ms);
  EXPECT_EQ(canvas.pixels_sent(), first) << "nothing changed, nothing sent";
  window.advance(std::chrono::ceil<std::chrono::milliseconds>(CURSOR_BLINK_HALF_PERIOD));  // the cursor goes off
  window.presenter->wait_for_input(machine, 0ms);
  const std::uint64_t blink = canvas.pixels_sent() - first;
  EXPECT_GT(blink, 0u);
  EXPECT_LE(blink, 1280u * 16u * 2u) << "no more than one text row at twice the size";
}

}  // namespace
}  // namespace vortanex
