// The recording of the picture (--record FILE.gif): read back with
// giflib's decoder, frame by frame onto one canvas, as a viewer shows it.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <string>
#include <vector>

#include "app/outputs.h"
#include "runtime/startup.h"
#include "support/binary_run.h"
#include "support/files.h"
#include "support/png_image.h"
#include "support/test_process.h"

namespace vortanex::testing {
namespace {

struct Animation {
  bool read = false;
  std::vector<Rgb> palette;
  std::vector<int> delays;                  // centiseconds, frame by frame
  std::vector<std::uint8_t> final_canvas;   // the colour numbers once every frame is drawn
  std::size_t bytes = 0;
};

Animation read_gif(const std::string& path) {
  Animation animation;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return animation;
  if (DGifSlurp(gif) == GIF_OK && gif->SColorMap) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType c = gif->SColorMap->Colors[i];
      animation.palette.push_back({c.Red, c.Green, c.Blue});
    }
    std::vector<std::uint8_t> canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight), 0);
    for (int f = 0; f < gif->ImageCount; ++f) {
      const SavedImage& image = gif->SavedImages[f];
      GraphicsControlBlock control{};
      control.TransparentColor = NO_TRANSPARENT_COLOR;
      DGifSavedExtensionToGCB(gif, f, &control);
      animation.delays.push_back(control.DelayTime);
      const GifImageDesc& d = image.ImageDesc;
      for (int y = 0; y < d.Height; ++y) {
        for (int x = 0; x < d.Width; ++x) {
          const int colour = image.RasterBits[y * d.Width + x];
          if (colour == control.TransparentColor) continue;
          canvas[static_cast<std::size_t>((d.Top + y) * gif->SWidth + d.Left + x)] = static_cast<std::uint8_t>(colour);
        }
      }
    }
    animation.final_canvas = std::move(canvas);
    animation.read = gif->SWidth == PIXEL_WIDTH && gif->SHeight == PIXEL_HEIGHT;
  }
  DGifCloseFile(gif, &error);
  animation.bytes = read_file(path).size();
  return animation;
}

std::string example(const std::string& name) {
  return read_file(std::string(VORTANEX_TEST_DATA) + "/../../examples/" + name + ".txt");
}

int total(const std::vector<int>& delays) {
  int sum = 0;
  for (int d : delays) sum += d;
  return sum;
}

class Recording : public ::testing::TestWithParam<const char*> {};

// Headless at full speed, every example: the 16 colours exactly, a frame a
// tenth of a second of the default pace (60,000 lines a second), and the
// final screen, which is --snapshot's picture, held three seconds.
TEST_P(Recording, IsTheRunAtTheDefaultPaceEndingInTheSnapshot) {
  const std::string name = GetParam();
  TempDir dir("vortanex-record");
  const std::string gif = dir.file(name + ".gif");
  const std::string png = dir.file(name + ".png");
  // The lines the run takes, counted in the process, for the frames' times.
  std::uint64_t first_line = 0, last_line = 0;
  {
    TestProcess test(/*output_is_console=*/false);
    test.redirect_input(example(name));
    test->hooks.after_dialogue = [&] { first_line = test->machine.lines_run(); };
    test->hooks.before_display_given_back = [&] { last_line = test->machine.lines_run(); };
    runtime_startup(*test);
  }
  const BinaryRun run = run_binary({"--display", "headless", "--record", gif, "--snapshot", png}, example(name));
  ASSERT_EQ(run.exit_code, 0) << run.stderr_bytes;
  EXPECT_EQ(run.stderr_bytes, "");

  const Animation animation = read_gif(gif);
  ASSERT_TRUE(animation.read);
  EXPECT_EQ(animation.palette, std::vector<Rgb>(DEFAULT_PALETTE.begin(), DEFAULT_PALETTE.end()));
  ASSERT_GE(animation.delays.size(), 2u);
  EXPECT_EQ(animation.delays.back(), 300) << "the final screen stands three seconds";
  std::vector<int> run_delays(animation.delays.begin(), animation.delays.end() - 1);
  for (int d : run_delays) EXPECT_EQ(d % 10, 0) << "whole tenths of a second";
  const int tenths = static_cast<int>((last_line - first_line) / 6000);
  EXPECT_EQ(total(run_delays), tenths * 10) << "the run's lines at 60,000 a second";
  const PaletteImage snapshot = read_png(png);
  ASSERT_EQ(snapshot.width, PIXEL_WIDTH);
  EXPECT_TRUE(animation.final_canvas == snapshot.pixels) << "the last frame is the snapshot, pixel for pixel";
  std::printf("%s: %zu frames, %zu bytes, %.1f s\n", name.c_str(), animation.delays.size(), animation.bytes,
              total(animation.delays) / 100.0);
}

INSTANTIATE_TEST_SUITE_P(Examples, Recording,
                         ::testing::Values("sun_earth", "eccentric_planet", "equal_mass_binary", "figure_eight",
                                           "comet_overflow", "fifteen_stars"),
                         [](const auto& info) { return std::string(info.param); });

// The README's animated example (docs/gallery, made by tools/gallery.sh)
// is committed and is what the program records now.
TEST(RecordingGallery, TheAnimatedExampleIsCurrent) {
  TempDir dir("vortanex-record");
  const BinaryRun run = run_binary({"--display", "headless", "--record", dir.file("r.gif")}, example("figure_eight"));
  ASSERT_EQ(run.exit_code, 0);
  const std::string gallery = std::string(VORTANEX_SOURCE_DIR) + "/docs/gallery/figure_eight.gif";
  ASSERT_TRUE(read_gif(gallery).read) << gallery << " is missing (run tools/gallery.sh)";
  EXPECT_TRUE(read_file(gallery) == read_file(dir.file("r.gif"))) << gallery << " is out of date (run tools/gallery.sh)";
}

// A frame at the display's pace: twice the pace, twice as many lines to a
// frame, so the same run plays in half the time.
TEST(RecordingPace, FollowsThePaceOfTheRun) {
  TempDir dir("vortanex-record");
  const BinaryRun fast = run_binary({"--display", "headless", "--speed", "600000", "--record", dir.file("fast.gif")},
                                    example("comet_overflow"));
  const BinaryRun usual = run_binary({"--display", "headless", "--record", dir.file("usual.gif")}, example("comet_overflow"));
  ASSERT_EQ(fast.exit_code, 0);
  ASSERT_EQ(usual.exit_code, 0);
  const Animation a = read_gif(dir.file("fast.gif"));
  const Animation b = read_gif(dir.file("usual.gif"));
  ASSERT_TRUE(a.read && b.read);
  const int fast_run = total(a.delays) - 300, usual_run = total(b.delays) - 300;
  EXPECT_GT(usual_run, 0);
  EXPECT_LE(fast_run * 10, usual_run + 10) << "a tenth of the time at ten times the pace";
  EXPECT_GE(fast_run * 10, usual_run - 100);
  EXPECT_TRUE(a.final_canvas == b.final_canvas);
}

// The limit stops the recording, not the run: the file is a whole GIF
// within it, and one line on standard error says so.
TEST(RecordingLimit, StopsTheRecordingCleanlyAndTellsWhy) {
  TempDir dir("vortanex-record");
  const std::string gif = dir.file("r.gif");
  const BinaryRun run =
      run_binary({"--display", "headless", "--record", gif, "--record-limit", "8K"}, example("figure_eight"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.stdout_bytes.find("DONE "), std::string::npos) << "the run went on to its end";
  EXPECT_NE(run.stderr_bytes.find("vortanex: recording '" + gif + "': stopped after "), std::string::npos)
      << run.stderr_bytes;
  EXPECT_NE(run.stderr_bytes.find("the recording limit of 8K (--record-limit) is reached\n"), std::string::npos);
  const Animation animation = read_gif(gif);
  ASSERT_TRUE(animation.read) << "a whole GIF";
  EXPECT_LE(animation.bytes, 8192u);
  EXPECT_GT(animation.delays.size(), 1u);
}

// A run that ends before the picture is shown records nothing, as the
// snapshot does; the previous file stays.
TEST(RecordingLimit, NothingWithoutThePicture) {
  TempDir dir("vortanex-record");
  const std::string gif = dir.file("r.gif");
  write_file(gif, "previous");
  const BinaryRun run = run_binary({"--display", "headless", "--record", gif}, "0.01\r\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.stdout_bytes.find("Input past end"), std::string::npos);
  EXPECT_EQ(read_file(gif), "previous");
}

// One file named for the recording and another output is refused before
// the run, as for the trace and the snapshot.
TEST(RecordingLimit, NoFileForTwoOutputs) {
  TempDir dir("vortanex-record");
  const std::string file = dir.file("both");
  for (const char* other : {"--snapshot", "--trace"}) {
    const BinaryRun run = run_binary({"--display", "headless", other, file, "--record", file}, example("sun_earth"));
    EXPECT_EQ(run.exit_code, 2) << other;
    EXPECT_NE(run.stderr_bytes.find("and the recording '" + file + "' are the same file"), std::string::npos)
        << run.stderr_bytes;
  }
}

}  // namespace
}  // namespace vortanex::testing
