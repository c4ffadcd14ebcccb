// The reply files in examples/ still do what their description says: how
// many stars they enter, how many passes the run makes and how it ends;
// and the README's gallery (docs/gallery, made by tools/gallery.sh) still
// shows the picture each of them leaves.
#include <gtest/gtest.h>

#include <string>

#include "runtime/message_table.h"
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

void PrintTo(const ExampleCase& c, std::ostream* out) { *out << c.file; }

class Example : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(Example, RunsAsDescribed) {
  const ExampleCase& c = GetParam();
  TestProcess test(/*output_is_console=*/false);
  test.redirect_input(read_file(std::string(VORTANEX_TEST_DATA) + "/../../examples/" + c.file));
  const WholeRun run = run_whole_program(test);

  ASSERT_FALSE(run.keys_exhausted);
  EXPECT_EQ(test->program.run.n, static_cast<Real>(c.stars));
  EXPECT_EQ(run.passes, c.passes);
  if (c.fault == nullptr) {
    EXPECT_EQ(test->run.current_message, 0);
  } else {
    EXPECT_EQ(std::string(message_text(test->run.current_message)), c.fault);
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
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace vortanex::testing
