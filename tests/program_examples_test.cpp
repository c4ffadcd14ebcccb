// The reply files in examples/ still do what their description says: how
// many stars they enter, how many passes the run makes and how it ends;
// and the README's gallery (docs/gallery, made by tools/gallery.sh) still
// shows the picture each of them leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/message_table.h"
#include "support/exact_arithmetics.h"
#include "support/files.h"
#include "support/png_image.h"
#include "support/whole_run.h"

namespace vortanex::testing {
namespace {

struct ExampleCase {
  const char* file;
  int stars;
  std::uint64_t passes;
  const char* fault;  // nullptr: "DONE "
};

// GoogleTest finds this overload by its name and argument type; it prints the file name in a
// failure message instead of the struct's raw bytes.
void PrintTo(const ExampleCase& c, std::ostream* out) { *out << c.file; }

class Example : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(Example, RunsAsDescribed) {
  const ExampleCase& c = GetParam();
  TestProcess test(/*output_is_console=*/false);
  // The whole file becomes standard input, so the run reads its replies from there and not from
  // typed keys.
  test.redirect_input(read_file(std::string(VORTANEX_TEST_DATA) + "/../../examples/" + c.file));
  const WholeRun run = run_whole_program(test);

  ASSERT_FALSE(run.keys_exhausted);
  EXPECT_EQ(test->program.run.n, static_cast<Real>(c.stars));
  EXPECT_EQ(run.passes, c.passes);
  if (c.fault == nullptr) {
    // Number 0 means that no run-time error was recorded, so a null fault demands a run that
    // reached its normal end.
    EXPECT_EQ(test->run.current_message, 0);
  } else {
    // Wrapping one side in a string compares the texts by content; two plain char pointers would
    // be compared by address.
    EXPECT_EQ(std::string(message_text(test->run.current_message)), c.fault);
  }
}

// Every example on every arithmetic, as the run takes it in every width of
// vector lanes and on the checked step and frame alone: the same star table
// and the same picture, bit for bit; every step certified, fewer than one
// statement in 1,000 exact.
TEST_P(Example, TheRunsStepGivesTheCheckedStepsRunOnEveryArithmetic) {
  const ExampleCase& c = GetParam();
  const std::string replies = read_file(std::string(VORTANEX_TEST_DATA) + "/../../examples/" + c.file);
  for (const Arithmetic arithmetic : {Arithmetic::hardware, Arithmetic::software, Arithmetic::no87}) {
    if (!VORTANEX_HAS_X87 && arithmetic == Arithmetic::hardware) continue;
    struct Outcome {
      StarTable stars;
      PixelBuffer pixels;
      MessageNumber message;
      GuardedRunCounts steps;
    };
    const auto run_on = [&](bool checked_only, VectorLanes lanes) {
      TestProcess test(/*output_is_console=*/false);
      test->numeric.widest_lanes_allowed = lanes;
      if (arithmetic == Arithmetic::no87) {
        test->machine.environment.entries.push_back("NO87=");
      } else {
        test->numeric.without_no87 = arithmetic;
      }
      test->checked_only = checked_only;
      test.redirect_input(replies);
      const WholeRun run = run_whole_program(test);
      EXPECT_EQ(test->numeric.arithmetic, arithmetic);
      EXPECT_EQ(run.passes, c.passes);
      return Outcome{test->program.stars, run.final_pixels, test->run.current_message, test->guarded_steps};
    };
    const Outcome checked = run_on(true, VectorLanes::two);
    for (const VectorLanes lanes : lane_widths()) {
      const Outcome guarded = run_on(false, lanes);
      const std::string where = std::string(c.file) + " on " + arithmetic_name(arithmetic) + " in " +
                                std::to_string(lane_count(lanes)) + " lanes";
      EXPECT_EQ(guarded.message, checked.message) << where;
      EXPECT_TRUE(guarded.pixels == checked.pixels) << where;
      for (const auto column : {&StarTable::x, &StarTable::y, &StarTable::vx, &StarTable::vy, &StarTable::m,
                                &StarTable::ax, &StarTable::ay}) {
        for (int k = 0; k < MAX_STARS; ++k) {
          EXPECT_EQ(recorded_bits((guarded.stars.*column)[k]), recorded_bits((checked.stars.*column)[k])) << where;
        }
      }
      EXPECT_EQ(checked.steps.plain + checked.steps.replayed, 0u) << where;
      EXPECT_EQ(guarded.steps.plain, c.passes) << where;  // a faulting pass is replayed
      EXPECT_TRUE(guarded.steps.statements == 0 || guarded.steps.exact_statements * 1000 < guarded.steps.statements)
          << where;
      std::printf("%s: %llu statements, %llu exact, in %llu of %llu steps\n", where.c_str(),
                  static_cast<unsigned long long>(guarded.steps.statements),
                  static_cast<unsigned long long>(guarded.steps.exact_statements),
                  static_cast<unsigned long long>(guarded.steps.runs_with_exact_statements),
                  static_cast<unsigned long long>(guarded.steps.plain));
    }
  }
}

// The gallery is committed and current: a clone shows it, and a change
// that alters a picture fails here until tools/gallery.sh is run again.
TEST_P(Example, GalleryShowsItsPicture) {
  const ExampleCase& c = GetParam();
  TestProcess test(/*output_is_console=*/false);
  test.redirect_input(read_file(std::string(VORTANEX_TEST_DATA) + "/../../examples/" + c.file));
  const WholeRun run = run_whole_program(test);
  const std::string name = std::string(c.file).substr(0, std::string(c.file).find('.'));
  const PaletteImage gallery = read_png(std::string(VORTANEX_SOURCE_DIR) + "/docs/gallery/" + name + ".png");
  ASSERT_EQ(gallery.width, PIXEL_WIDTH) << "docs/gallery/" << name << ".png is missing (run tools/gallery.sh)";
  ASSERT_EQ(gallery.height, PIXEL_HEIGHT);
  EXPECT_EQ(gallery.palette, std::vector<Rgb>(DEFAULT_PALETTE.begin(), DEFAULT_PALETTE.end()));
  EXPECT_TRUE(gallery.pixels == run.final_pixels) << "docs/gallery/" << name << ".png is out of date (run tools/gallery.sh)";
}

INSTANTIATE_TEST_SUITE_P(Files, Example,
                         ::testing::Values(ExampleCase{"sun_earth.txt", 2, 3001, nullptr},
                                           ExampleCase{"eccentric_planet.txt", 2, 4001, nullptr},
                                           ExampleCase{"equal_mass_binary.txt", 2, 3001, nullptr},
                                           ExampleCase{"figure_eight.txt", 3, 5251, nullptr},
                                           ExampleCase{"comet_overflow.txt", 2, 64, "Overflow"},
                                           ExampleCase{"fifteen_stars.txt", 15, 2500, nullptr}),
                         [](const auto& info) {
                           // Test names may hold letters, digits and underscores but no dot, so
                           // sun_earth.txt becomes sun_earth.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace vortanex::testing
