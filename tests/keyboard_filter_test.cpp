// The special keys: what the filter does with each key, and how the poll at
// a line start acts on what the filter asked for.
#include <gtest/gtest.h>

#include "runtime/line_check.h"
#include "sim/program_lines.h"
#include "runtime/keyboard_filter.h"
#include "runtime/subroutines.h"
#include "support/process_end.h"

namespace vortanex {
namespace {

using testing::exit_code_of;
using testing::TestProcess;

// Break is Scroll Lock with Ctrl held, and the pause key is Num Lock with Ctrl held. The third
// argument marks Ctrl and the fourth Alt, so each Ctrl+Alt constant differs from its partner in
// that last flag alone.
constexpr KeyEvent CTRL_BREAK = KeyEvent::named(Key::scroll_lock, false, true);
constexpr KeyEvent CTRL_ALT_BREAK = KeyEvent::named(Key::scroll_lock, false, true, true);
constexpr KeyEvent CTRL_NUM_LOCK = KeyEvent::named(Key::num_lock, false, true);
constexpr KeyEvent CTRL_ALT_NUM_LOCK = KeyEvent::named(Key::num_lock, false, true, true);
constexpr KeyEvent CTRL_PRTSC = KeyEvent::named(Key::print_screen, false, true);
// Ctrl+C comes as character code 3 with no named key, which is why the filter can treat it like a
// letter and not like Break.
constexpr KeyEvent CTRL_C = KeyEvent{3, Key::none, false, true, false};

// One filter call: the pause state before it and the key go in; the return value and the three
// request flags are what must come out. The pending-event flag has no column because the test
// derives it from the others.
struct FilterCase {
  const char* name;
  bool paused;
  KeyEvent event;
  bool passed;
  bool break_request, pause_request, echo_request;
};

// While paused, pause_request means resume: a letter, a function key and even Ctrl+Break set it
// and are swallowed, so Ctrl+Break then asks for no break. Lock keys, Ctrl and Alt are swallowed
// without resuming, and Shift passes. Ctrl+PrtSc during a pause sets two flags, echo and resume.
const FilterCase FILTER_CASES[] = {
    {"letter", false, KeyEvent::byte('a'), true, false, false, false},
    {"ctrl_c_is_ordinary", false, CTRL_C, true, false, false, false},
    {"function_key", false, KeyEvent::named(Key::f10), true, false, false, false},
    {"ctrl_break", false, CTRL_BREAK, false, true, false, false},
    {"ctrl_alt_break_does_nothing", false, CTRL_ALT_BREAK, false, false, false, false},
    {"scroll_lock_alone", false, KeyEvent::named(Key::scroll_lock), true, false, false, false},
    {"ctrl_num_lock", false, CTRL_NUM_LOCK, false, false, true, false},
    {"ctrl_alt_num_lock_does_nothing", false, CTRL_ALT_NUM_LOCK, false, false, false, false},
    {"num_lock_alone", false, KeyEvent::named(Key::num_lock), true, false, false, false},
    {"ctrl_prtsc_passes_on", false, CTRL_PRTSC, true, false, false, true},
    {"prtsc_alone", false, KeyEvent::named(Key::print_screen), true, false, false, false},
    {"lone_ctrl", false, KeyEvent::named(Key::ctrl), true, false, false, false},
    {"paused_letter_resumes", true, KeyEvent::byte('a'), false, false, true, false},
    {"paused_ctrl_letter_resumes", true, KeyEvent{1, Key::none, false, true, false}, false, false, true, false},
    {"paused_function_key_resumes", true, KeyEvent::named(Key::f1), false, false, true, false},
    {"paused_ctrl_num_lock_nothing", true, CTRL_NUM_LOCK, false, false, false, false},
    {"paused_ctrl_break_resumes", true, CTRL_BREAK, false, false, true, false},
    {"paused_ctrl_alt_break_nothing", true, CTRL_ALT_BREAK, false, false, false, false},
    {"paused_shift_passes", true, KeyEvent::named(Key::shift), true, false, false, false},
    {"paused_ctrl_swallowed", true, KeyEvent::named(Key::ctrl), false, false, false, false},
    {"paused_alt_swallowed", true, KeyEvent::named(Key::alt), false, false, false, false},
    {"paused_caps_lock_swallowed", true, KeyEvent::named(Key::caps_lock), false, false, false, false},
    {"paused_num_lock_swallowed", true, KeyEvent::named(Key::num_lock), false, false, false, false},
    {"paused_scroll_lock_swallowed", true, KeyEvent::named(Key::scroll_lock), false, false, false, false},
    {"paused_ctrl_prtsc_echo_and_resume", true, CTRL_PRTSC, false, false, true, true},
};

class Filter : public ::testing::TestWithParam<FilterCase> {};

// Calls the filter directly on a fresh state, with no process and no poll, so the flags seen
// afterwards come from this one key.
TEST_P(Filter, PassesOnOrSwallowsAndRequests) {
  const FilterCase& c = GetParam();
  SpecialKeyState state;
  state.paused = c.paused;
  const bool passed = keyboard_filter(state, c.event);
  EXPECT_EQ(passed, c.passed);
  EXPECT_EQ(state.break_request, c.break_request ? 1 : 0);
  EXPECT_EQ(state.pause_request, c.pause_request ? 1 : 0);
  EXPECT_EQ(state.echo_request, c.echo_request ? 1 : 0);
  // Every request and every swallowed key leaves an event for the poll.
  const bool event = c.break_request || c.pause_request || c.echo_request || !c.passed;
  // Ctrl+Alt+Break shows why swallowing counts by itself: it makes no request, yet the flag must
  // be 1. A lone Ctrl outside a pause is passed on and leaves 0.
  EXPECT_EQ(state.event_pending, event ? 1 : 0);
  EXPECT_EQ(state.paused, c.paused) << "only the poll changes the pause";
}

// The case name becomes part of the test name, so names in the table must be unique and use
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, Filter, ::testing::ValuesIn(FILTER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// An armed process whose filter is already hooked in (as after the first
// line of the program).
struct ArmedProcess : ::testing::Test {
  TestProcess test{/*output_is_console=*/false};
  // Arming does not hook the filter in; the first poll after it does. The assertion stops the test
  // here if that failed, since delivered keys would then bypass the filter.
  void SetUp() override {
    test->run.output_not_console = true;
    test->special_keys.arm();
    poll_special_keys(*test);
    ASSERT_TRUE(test->machine.keyboard.filter_hooked());
  }
  // Acts at once, through the hooked filter. Keys given to the presenter instead stay in its
  // script until a poll or a prompt waits for input.
  void deliver(KeyEvent e) { test->machine.keyboard.deliver(e); }
};

// Two presses before one poll toggle the echo once, from off to on. If presses were counted they
// would cancel out and the first check would fail. The third press, polled separately, turns it
// off again.
TEST_F(ArmedProcess, RequestsAreFlagsNotCounts) {
  deliver(CTRL_PRTSC);
  deliver(CTRL_PRTSC);
  poll_special_keys(*test);
  EXPECT_TRUE(test->console.printer_echo);
  deliver(CTRL_PRTSC);
  poll_special_keys(*test);
  EXPECT_FALSE(test->console.printer_echo);
}

TEST_F(ArmedProcess, EchoThenPauseThenBreak) {
  // All three asked for before one poll: the echo is toggled and the pause
  // taken, then the break (which clears the pause) ends the run at once.
  deliver(CTRL_PRTSC);
  deliver(CTRL_NUM_LOCK);
  // The two keys before this have already left an event pending, so setting the request flag alone
  // is enough for the poll to find it.
  test->special_keys.break_request = 1;
  // exit_code_of gives the exit code if the call ends the process and nullopt if it returns, so 0
  // here means the run ended.
  EXPECT_EQ(exit_code_of([&] { poll_special_keys(*test); }), 0);
  EXPECT_TRUE(test->console.printer_echo);
  EXPECT_FALSE(test->special_keys.paused);
  EXPECT_EQ(test.presenter->waits, 0u) << "a break pending with the pause does not wait";
  EXPECT_EQ(test.stdout_bytes, "*Break*");
}

TEST_F(ArmedProcess, PauseHoldsUntilAnOrdinaryKeyWhichReachesNobody) {
  // The pause starts in the poll, not on delivery. The poll returns only after resuming, so the
  // keys that follow must be scripted beforehand.
  deliver(CTRL_NUM_LOCK);
  // None of these may resume. Shift is the odd one: the filter passes it on, but it neither ends
  // the pause nor leaves a key in the buffer.
  for (KeyEvent held : {CTRL_NUM_LOCK, KeyEvent::named(Key::shift), KeyEvent::named(Key::ctrl),
                        KeyEvent::named(Key::caps_lock)}) {
    test.presenter->press(held);
  }
  test.presenter->type("q");
  poll_special_keys(*test);
  EXPECT_TRUE(test.presenter->script.empty()) << "every key up to the letter was waited through";
  EXPECT_FALSE(test->special_keys.paused);
  EXPECT_FALSE(test->machine.keyboard.key_waiting()) << "the resuming letter is swallowed";
  EXPECT_TRUE(test.stdout_bytes.empty());
}

// Unlike a break already pending when the poll starts, this one arrives during the wait, so it
// ends the pause and the poll returns normally after a single wait.
TEST_F(ArmedProcess, BreakWhilePausedResumes) {
  deliver(CTRL_NUM_LOCK);
  test.presenter->press(CTRL_BREAK);
  EXPECT_EQ(exit_code_of([&] { poll_special_keys(*test); }), std::nullopt);
  EXPECT_FALSE(test->special_keys.paused);
  EXPECT_EQ(test.presenter->waits, 1u);
}

TEST_F(ArmedProcess, BreakFlushesTheKeyboardAndWritesBreakOnly) {
  // Passes the filter into the buffer, so the later check that no key is waiting proves the flush
  // and not just an empty start.
  deliver(KeyEvent::byte('z'));
  deliver(CTRL_BREAK);
  EXPECT_EQ(exit_code_of([&] { begin_line(*test, Statement::update_x); }), 0);
  EXPECT_EQ(test.stdout_bytes, "*Break*");
  EXPECT_EQ(test->run.current_message, message::BREAK);
  EXPECT_FALSE(test->machine.keyboard.key_waiting());
  EXPECT_FALSE(test->machine.keyboard.filter_hooked()) << "the end unhooks the filter";
  EXPECT_EQ(test.presenter->waits, 0u) << "no prompt on a redirected output";
}

TEST_F(ArmedProcess, CtrlCDuringTheRunHasNoEffect) {
  deliver(CTRL_C);
  // Called without exit_code_of because it must return: a key taken for Break would end the run
  // here, and one taken for pause would wait.
  begin_line(*test, Statement::update_x);
  EXPECT_FALSE(test->special_keys.paused);
  EXPECT_TRUE(test->machine.keyboard.key_waiting()) << "Ctrl+C is an ordinary key in the buffer";
}

TEST(SpecialKeys, UnarmedPollDoesNothing) {
  TestProcess test;
  test->machine.keyboard.deliver(CTRL_BREAK);  // not hooked: never reaches the buffer
  // Set by hand because no filter is hooked in to set them. Both calls below must return in spite
  // of the pending break.
  test->special_keys.break_request = 1;
  test->special_keys.event_pending = 1;
  poll_special_keys(*test);
  begin_line(*test, Statement::setup_screen);
  EXPECT_FALSE(test->machine.keyboard.filter_hooked());
  EXPECT_FALSE(test->machine.keyboard.key_waiting());
}

TEST(SpecialKeys, FirstLineHooksTheFilterIn) {
  TestProcess test;
  test->special_keys.arm();
  // Had this key been filtered, the line start below would pause and wait for a key that the
  // script does not hold.
  test->machine.keyboard.deliver(CTRL_NUM_LOCK);  // before the first line: not filtered
  begin_line(*test, Statement::setup_screen);
  EXPECT_TRUE(test->machine.keyboard.filter_hooked());
  EXPECT_FALSE(test->special_keys.paused);
  EXPECT_EQ(test->run.current_statement, position_of(Statement::setup_screen));
}

TEST(SpecialKeys, BreakOnTheConsoleWritesAtTheCursorThenPrompts) {
  TestProcess test;
  test->special_keys.arm();
  // Rows and columns count from 1, so column 5 puts four blanks before the text in row 3, and the
  // prompt follows on row 4.
  test->console.row = 3;
  test->console.column = 5;
  // This first line start hooks the filter in; without it the Ctrl+Break delivered next would make
  // no request.
  begin_line(*test, Statement::update_x);
  test->machine.keyboard.deliver(CTRL_BREAK);
  test.presenter->press(CTRL_BREAK);  // at the prompt: does not answer it
  test.presenter->type("k");
  EXPECT_EQ(exit_code_of([&] { begin_line(*test, Statement::update_y); }), 0);
  EXPECT_EQ(test.row(3), "    *Break*");
  EXPECT_EQ(test.row(4), "Hit any key to return to system");
  EXPECT_TRUE(test.presenter->script.empty());
  EXPECT_TRUE(test.stdout_bytes.empty());
}

TEST(Subroutines, DepthLimitAndReturnWithoutCall) {
  TestProcess test;
  test->run.current_statement = position_of(Statement::frame_call);
  // Each call stores a different position, 0 upwards, so the returns below can show that the last
  // one stored comes back first.
  for (int i = 0; i < SUBROUTINE_DEPTH_LIMIT; ++i) call_subroutine(*test, static_cast<CodePosition>(i));
  try {
    call_subroutine(*test, 0);
    ADD_FAILURE() << "the 1015th call went through";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, message::OUT_OF_STACK_SPACE);
    EXPECT_EQ(e.position, position_of(Statement::frame_call));
  }
  // Starting from the top position shows that the refused call stored nothing: its 0 would
  // otherwise come back first.
  for (int i = SUBROUTINE_DEPTH_LIMIT - 1; i >= 0; --i) {
    EXPECT_EQ(return_from_subroutine(*test), static_cast<CodePosition>(i));
  }
  try {
    return_from_subroutine(*test);
    ADD_FAILURE() << "a return without a call went through";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, error::RETURN_WITHOUT_GOSUB);
  }
  // The failed return must not push the depth below zero, or the next call and return would no
  // longer match.
  EXPECT_EQ(test->subroutines.nesting, 0);
  call_subroutine(*test, 7);
  EXPECT_EQ(return_from_subroutine(*test), 7) << "usable again after the failure";
}

}  // namespace
}  // namespace vortanex
