// The whole program on the window presenter (SDL's offscreen driver): the
// window closed in the middle of the dialogue.
#include <gtest/gtest.h>

#include "app/process.h"
#include "runtime/startup.h"
#include "support/offscreen_window.h"
#include "support/screen_text.h"
#include "support/sdl_events.h"

namespace vortanex {
namespace {

using testing::key_down;
using testing::text_row;
using testing::text_input;

TEST(WindowRun, ClosingTheWindowAtAPromptEndsTheRunAsTheBreakDoes) {
  testing::OffscreenWindow window;
  auto process = std::make_unique<Process>();
  std::string stdout_bytes;
  Machine& machine = process->machine;
  machine.streams.output = std::make_unique<StringSink>(stdout_bytes);
  machine.streams.input = std::make_unique<StringSource>("");
  machine.streams.output_is_console = true;
  machine.streams.input_is_console = true;
  WindowPresenter* presenter = window.presenter.get();
  machine.presenter = std::move(window.presenter);

  // A key typed, then the window's close button, in one batch of events:
  // the break request is taken at the editor's next poll, before the key.
  for (SDL_Event e : {key_down(SDL_SCANCODE_1), text_input("1"), testing::quit_event()}) {
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  const int exit_code = runtime_startup(*process);

  EXPECT_EQ(exit_code, 0);
  EXPECT_TRUE(presenter->closed());
  EXPECT_EQ(process->run.current_message, 0x800D) << "the break's message";
  // The end-of-run prompt was answered without anybody pressing a key.
  const ScreenMemory& screen = machine.screen;
  EXPECT_EQ(text_row(screen, 2), "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ? *Break*");
  EXPECT_EQ(text_row(screen, 3), "Hit any key to return to system");
  EXPECT_EQ(stdout_bytes, "") << "on the console, reports go to the screen";
}

}  // namespace
}  // namespace vortanex
