// The dialogue as a user types it at the console: what each reply does to
// the star table and the star count, and what the screen shows.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/key_event.h"
#include "support/whole_run.h"

namespace vortanex::testing {
namespace {

class Dialogue : public ::testing::Test {
 protected:
  void reply(std::string_view text) {
    test.presenter->type(text);
    test.presenter->type("\r");
  }
  void press_f10() { test.presenter->press(KeyEvent::named(Key::f10)); }
  void star(std::string_view position, std::string_view velocity, std::string_view mass) {
    reply(position);
    reply(velocity);
    reply(mass);
  }
  WholeRun run() { return run_whole_program(test); }
  const ProgramState& program() const { return test.process->program; }

  TestProcess test;
};

// Non-zero pixels outside the cells where "DONE " is written.
int dots_outside_done(const PixelBuffer& pixels) {
  int count = 0;
  for (std::size_t k = 0; k < pixels.size(); ++k) {
    const std::size_t x = k % PIXEL_WIDTH, y = k / PIXEL_WIDTH;
    if (!(y >= 384 && y < 400 && x < 40)) count += pixels[k] != 0;
  }
  return count;
}

TEST_F(Dialogue, F10AtTheFirstPositionRunsWithNoStars) {
  reply("0.5");
  reply("1");
  press_f10();
  const WholeRun r = run();

  ASSERT_FALSE(r.keys_exhausted);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(test->run.current_message, 0);
  EXPECT_EQ(program().run.n, Real{0});
  EXPECT_EQ(r.passes, 3u);  // time still runs from 0 in steps of dt
  EXPECT_EQ(r.final_mode, 12);
  EXPECT_EQ(dots_outside_done(r.final_pixels), 0);
  EXPECT_EQ(test.presenter->bells, 1u);
  EXPECT_EQ(test.stdout_bytes, "");  // a normal end writes nothing
}

TEST_F(Dialogue, RunOfOneYearInHalfYearStepsMakesThreeStepsAndFourFrames) {
  reply("0.5");
  reply("1");
  star("0,0", "0,0", "0");
  star("-4,0", "2,0", "0");  // massless: moves 1 AU per step, one dot per frame
  press_f10();
  const WholeRun r = run();

  ASSERT_FALSE(r.keys_exhausted);
  EXPECT_EQ(r.passes, 3u);
  EXPECT_EQ(r.times, (std::vector<Real>{0.5f, 1.0f, 1.5f}));
  int star_two_dots = 0;
  for (std::uint8_t colour : r.final_pixels) star_two_dots += colour == 2;
  EXPECT_EQ(star_two_dots, 4);
  EXPECT_EQ(program().stars.x[1], Real{-1});
}

TEST(DialogueTimeStep, ZeroStepRunsUntilTheBreakKey) {
  TestProcess test(/*output_is_console=*/false);  // no key wait after "*Break*"
  for (const char* reply : {"0", "1", "0,0", "1,0", "1"}) {
    test.presenter->type(reply);
    test.presenter->type("\r");
  }
  test.presenter->press(KeyEvent::named(Key::f10));
  // Ctrl+Break, long after the run loop has begun.
  test.presenter->at_service(500, KeyEvent::named(Key::scroll_lock, false, true));
  const WholeRun r = run_whole_program(test);

  ASSERT_FALSE(r.keys_exhausted);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_GT(r.passes, 1000u);
  EXPECT_EQ(test->program.run.t, Real{0});
  EXPECT_EQ(test->program.stars.x[0], Real{0});  // a zero step moves nothing
  const std::string& out = test.stdout_bytes;
  EXPECT_EQ(out.substr(out.size() - 7), "*Break*") << out;
}

TEST_F(Dialogue, FifteenStarsEndTheEntryWithoutAnotherPrompt) {
  reply("1");
  reply("0");
  star("0,0", "0,0", "0");
  for (int k = 2; k <= 15; ++k) star(std::to_string(k - 9) + ",0.5", "0,0", "0");
  // No F10: a sixteenth prompt would find the key script empty.
  const WholeRun r = run();

  ASSERT_FALSE(r.keys_exhausted);
  EXPECT_EQ(program().run.n, Real{15});
  EXPECT_EQ(program().i, Real{16});
  EXPECT_EQ(r.passes, 1u);  // a run length below dt still makes one step

  // Star k's dot is in colour k, and the stars lie left to right in order.
  int previous_column = -1;
  for (int colour = 2; colour <= 15; ++colour) {
    int found = 0, column = -1;
    for (std::size_t k = 0; k < r.frame_after_last_pass.size(); ++k) {
      if (r.frame_after_last_pass[k] == colour) {
        ++found;
        column = static_cast<int>(k % PIXEL_WIDTH);
      }
    }
    EXPECT_EQ(found, 1) << "colour " << colour;
    EXPECT_GT(column, previous_column) << "colour " << colour;
    previous_column = column;
  }
}

TEST_F(Dialogue, VelocityWithOneNumberIsAskedAgain) {
  reply("1");
  reply("0");
  reply("3,4");
  reply("5");    // one number where two are expected
  reply("1,2");  // the velocity prompt again
  reply("2");
  press_f10();
  const WholeRun r = run();

  ASSERT_FALSE(r.keys_exhausted);
  const StarTable& s = r.stars_after_dialogue;
  EXPECT_EQ(s.x[0], Real{3});
  EXPECT_EQ(s.y[0], Real{4});
  EXPECT_EQ(s.vx[0], Real{1});
  EXPECT_EQ(s.vy[0], Real{2});
  EXPECT_EQ(s.m[0], Real{2});
  const ScreenMemory& screen = r.screen_after_dialogue;
  EXPECT_EQ(text_row(screen, 1), "TO QUIT PRESS KEY F10 - ENTER STAR COORDINATES X,Y? 3,4");
  EXPECT_EQ(text_row(screen, 2), "VELOCITY IN A.U. PER YEAR - ENTER STAR VELOCITY X,Y? 5");
  EXPECT_EQ(text_row(screen, 3), "");
  EXPECT_EQ(text_row(screen, 4), "Redo from start");
  EXPECT_EQ(text_row(screen, 5), "VELOCITY IN A.U. PER YEAR - ENTER STAR VELOCITY X,Y? 1,2");
  EXPECT_EQ(text_row(screen, 6), "MASS OF STAR - SOLAR MASS = ONE? 2");
  EXPECT_EQ(text_row(screen, 7), "TO QUIT PRESS KEY F10 - ENTER STAR COORDINATES X,Y? QUIT,0");
}

// The position reply is two free texts, read leniently; only the exact
// upper-case word QUIT (as the reply's first field) ends the entry.
struct PositionCase {
  const char* reply;
  bool quits;
  Real x, y;
};

void PrintTo(const PositionCase& c, std::ostream* out) { *out << "reply " << c.reply; }

class PositionReply : public Dialogue, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(PositionReply, GivesThePositionOrEndsTheEntry) {
  const PositionCase& c = GetParam();
  reply("1");
  reply("0");
  reply(c.reply);
  if (!c.quits) {
    reply("0,0");
    reply("0");
    press_f10();
  }
  const WholeRun r = run();

  ASSERT_FALSE(r.keys_exhausted);
  EXPECT_EQ(test->run.current_message, 0);
  EXPECT_EQ(program().run.n, c.quits ? Real{0} : Real{1});
  EXPECT_EQ(program().stars.x[0], c.x);
  EXPECT_EQ(program().stars.y[0], c.y);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, PositionReply,
    ::testing::Values(PositionCase{"abc,1", false, 0, 1},        // letters read as no number
                      PositionCase{"quit,0", false, 0, 0},       // lower case is a position
                      PositionCase{"1.5,-2.25", false, 1.5f, -2.25f},
                      PositionCase{"0.1,7x", false, 0.1f, 7},    // the double 0.1, stored once
                      PositionCase{"QUIT,0", true, 0, 0},        // typed by hand
                      PositionCase{"\"QUIT\",5", true, 0, 0},    // quoted
                      PositionCase{"  QUIT  ,0", true, 0, 0}));  // blanks around it

TEST_F(Dialogue, QuitAloneIsRefusedForWantOfTheSecondField) {
  reply("1");
  reply("0");
  reply("QUIT");
  press_f10();
  const WholeRun r = run();

  ASSERT_FALSE(r.keys_exhausted);
  EXPECT_EQ(program().run.n, Real{0});
  const ScreenMemory& screen = r.screen_after_dialogue;
  EXPECT_EQ(text_row(screen, 1), "TO QUIT PRESS KEY F10 - ENTER STAR COORDINATES X,Y? QUIT");
  EXPECT_EQ(text_row(screen, 3), "Redo from start");
  // The hint before the prompt is not part of the exchange that is repeated.
  EXPECT_EQ(text_row(screen, 4), "ENTER STAR COORDINATES X,Y? QUIT,0");
}

TEST_F(Dialogue, ParameterScreenShowsTheBlinkingTitleAndThePrompts) {
  reply("0.25");
  // The script ends here: the program is left waiting for the run length.
  const WholeRun r = run();
  ASSERT_TRUE(r.keys_exhausted);
  const ScreenMemory& screen = test.screen();

  EXPECT_EQ(test.row(1), "The Z Axis is Disabled!!!");
  for (int c = 0; c < 25; ++c) EXPECT_EQ(screen.cell(0, c).attribute, 0x81) << "column " << c + 1;
  EXPECT_EQ(test.row(2), "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ? 0.25");
  EXPECT_EQ(test.row(3), "LENGTH OF RUN IN EARTH YEARS ?");
  EXPECT_EQ(screen.cell(1, 0).attribute, 0x0F);
  EXPECT_EQ(screen.cell(2, 0).attribute, 0x0F);
  EXPECT_EQ(test->program.run.dt, 0.25f);
}

TEST_F(Dialogue, StarScreenIsClearedOfTheParameters) {
  reply("0.25");
  reply("2");
  star("1,2", "3,4", "5");
  const WholeRun r = run();  // waits at the second position prompt
  ASSERT_TRUE(r.keys_exhausted);

  EXPECT_EQ(test.row(1), "TO QUIT PRESS KEY F10 - ENTER STAR COORDINATES X,Y? 1,2");
  EXPECT_EQ(test.row(2), "VELOCITY IN A.U. PER YEAR - ENTER STAR VELOCITY X,Y? 3,4");
  EXPECT_EQ(test.row(3), "MASS OF STAR - SOLAR MASS = ONE? 5");
  EXPECT_EQ(test.row(4), "TO QUIT PRESS KEY F10 - ENTER STAR COORDINATES X,Y?");
  EXPECT_EQ(test->program.i, Real{2});
}

TEST_F(Dialogue, SingleStarAtTheOriginLeavesOneDotAndDone) {
  reply("1");
  reply("3");
  star("0,0", "0,0", "1");
  press_f10();
  const WholeRun r = run();
  ASSERT_FALSE(r.keys_exhausted);
  ASSERT_EQ(r.final_pixels.size(), std::size_t{PIXEL_WIDTH * PIXEL_HEIGHT});

  EXPECT_EQ(dots_outside_done(r.final_pixels), 1);
  EXPECT_EQ(r.final_pixels[239 * PIXEL_WIDTH + 320], 1);
  // "DONE ": white glyphs on black in the first five cells of row 25, the
  // fifth blank.
  for (int cell = 0; cell < 5; ++cell) {
    int lit = 0;
    for (int y = 384; y < 400; ++y) {
      for (int x = 8 * cell; x < 8 * cell + 8; ++x) {
        const std::uint8_t colour = r.final_pixels[static_cast<std::size_t>(y * PIXEL_WIDTH + x)];
        EXPECT_TRUE(colour == 0 || colour == 15) << x << "," << y;
        lit += colour == 15;
      }
    }
    if (cell < 4) EXPECT_GT(lit, 0) << "cell " << cell; else EXPECT_EQ(lit, 0);
  }
  EXPECT_EQ(test.presenter->bells, 1u);
}

}  // namespace
}  // namespace vortanex::testing
