// The keys every interactive display shares: what each does to the pace and
// the screen, while the program runs and while the last screen is held.
#include "platform/shared_keys.h"

#include <gtest/gtest.h>

#include <memory>

namespace vortanex {
namespace {

// One row: the key pressed, whether SharedKeys takes it or leaves it to the program, and the pace
// and number of saves expected after one press in a running program.
struct SharedKeyCase {
  const char* name;
  KeyEvent key;
  bool shared;
  std::uint32_t pace_after;  // from 1000 lines a second
  int saves;
};

// Changes its own copy, so the key constant passed in stays without shift.
constexpr KeyEvent with_shift(KeyEvent event) {
  event.shift = true;
  return event;
}

// A key left to the program must change nothing, so those rows keep the starting pace of 1000 and
// 0 saves.
const SharedKeyCase SHARED_KEY_CASES[] = {
    {"faster", PACE_FASTER_KEY, true, 2000, 0},
    {"slower", PACE_SLOWER_KEY, true, 500, 0},
    {"unlimited", PACE_UNLIMITED_KEY, true, RunPace::UNLIMITED, 0},
    {"faster_with_shift", with_shift(PACE_FASTER_KEY), true, 2000, 0},
    {"save_screen", SAVE_SCREEN_KEY, true, 1000, 1},
    {"ctrl_f_is_the_programs", KeyEvent{'F' - '@', Key::none, false, true, false}, false, 1000, 0},
    {"alt_f_is_the_programs", KeyEvent{'f', Key::none, false, false, true}, false, 1000, 0},
    {"ctrl_alt_b_is_the_programs", ctrl_alt_key('B'), false, 1000, 0},
    {"a_named_key_is_the_programs", KeyEvent::named(Key::f10, false, true, true), false, 1000, 0},
};

class SharedKeysTaken : public ::testing::TestWithParam<SharedKeyCase> {
 protected:
  // The save callback only counts, so no file is written. GoogleTest builds a new fixture for each
  // row, which starts the count at 0.
  SharedKeysTaken() : keys_([this](const ScreenMemory&) { ++saves_; }) { machine_.pace.lines_per_second = 1000; }
  Machine machine_;
  int saves_ = 0;
  SharedKeys keys_;
};

TEST_P(SharedKeysTaken, WhileTheProgramRuns) {
  const SharedKeyCase& c = GetParam();
  EXPECT_EQ(keys_.take(c.key, machine_), c.shared);
  EXPECT_EQ(machine_.pace.lines_per_second, c.pace_after);
  EXPECT_EQ(saves_, c.saves);
}

TEST_P(SharedKeysTaken, WhileTheLastScreenIsHeldThePaceStays) {
  const SharedKeyCase& c = GetParam();
  // A held screen still takes the pace keys, so take returns true, but they have no effect. Saving
  // works as before.
  keys_.begin_hold();
  EXPECT_EQ(keys_.take(c.key, machine_), c.shared);
  EXPECT_EQ(machine_.pace.lines_per_second, 1000u);
  EXPECT_EQ(saves_, c.saves);
  keys_.end_hold();
  // The same key pressed again after the hold must act on an unchanged 1000: faster gives 2000,
  // not 4000, so the press during the hold was not stored up.
  keys_.take(c.key, machine_);
  EXPECT_EQ(machine_.pace.lines_per_second, c.pace_after);
}

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, SharedKeysTaken, ::testing::ValuesIn(SHARED_KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SharedKeys, LoneModifiersDoNotEndTheHold) {
  for (const Key key : {Key::shift, Key::ctrl, Key::alt}) EXPECT_FALSE(ends_hold(KeyEvent::named(key)));
  // Caps Lock ends the hold like an ordinary key; it does not count as a lone modifier.
  for (const KeyEvent key : {KeyEvent::byte('a'), KeyEvent::named(Key::caps_lock), KeyEvent::named(Key::f1, true)}) {
    EXPECT_TRUE(ends_hold(key));
  }
}

TEST(SharedKeys, TheHeldScreensTitleSaysSoAtOnce) {
  Machine machine;
  SharedKeys keys([](const ScreenMemory&) {});
  const auto now = SharedKeys::Clock::now();
  // Both calls get the same instant, so the second title is due because the hold began and not
  // because time passed.
  keys.title_due(machine, now);
  keys.begin_hold();
  EXPECT_EQ(keys.title_due(machine, now), progress_title(machine, true));
}

}  // namespace
}  // namespace vortanex
