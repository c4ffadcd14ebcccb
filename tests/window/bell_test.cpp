// The bell through SDL's disk audio driver, which writes the samples that
// a sound card would play into a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/bell_tone.h"
#include "support/files.h"

namespace vortanex {
namespace {

std::vector<std::int16_t> read_samples(const std::string& path) {
  const std::string bytes = testing::read_file(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

struct ToneShape {
  std::size_t length = 0;     // from the first to the last sample that is not silence
  int sign_changes = 0;
};

ToneShape shape_of(const std::vector<std::int16_t>& samples) {
  ToneShape shape;
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    first = std::min(first, i);
    last = i;
  }
  if (first > last) return shape;
  shape.length = last - first + 1;
  for (std::size_t i = first + 1; i <= last; ++i) shape.sign_changes += (samples[i] < 0) != (samples[i - 1] < 0);
  return shape;
}

TEST(Bell, ToneOfAQuarterSecondAt800Hz) {
  const testing::TempDir dir("vortanex-bell");
  const std::string file = dir.file("bell.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    BellPlayer bell;
    bell.ring();
    ASSERT_TRUE(bell.has_device());
    ASSERT_GT(bell.sample_rate(), 0);
    // The disk driver writes at the pace of a sound card; a busy machine
    // may hold its thread up.
    for (int i = 0; i < 500 && !bell.queue_empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bell.finish_playing();
    const int rate = bell.sample_rate();
    bell.close();
    const ToneShape tone = shape_of(read_samples(file));
    EXPECT_EQ(tone.length, static_cast<std::size_t>(rate / 4)) << "a quarter of a second";
    // 800 periods a second: two sign changes each, less the one at the start.
    EXPECT_EQ(tone.sign_changes, 2 * 800 / 4 - 1);
  }
  unsetenv("SDL_DISKAUDIOFILE");
}

TEST(Bell, SamplesKeepThePitchAtOddRates) {
  for (int rate : {8000, 11025, 22050, 44100, 48000}) {
    const std::vector<std::int16_t> samples = bell_tone_samples(rate);
    const ToneShape tone = shape_of(samples);
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(rate / 4)) << rate;
    EXPECT_NEAR(tone.sign_changes, 399, 1) << rate;
  }
}

TEST(Bell, WithoutASoundDeviceTheBellIsSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  BellPlayer bell;
  bell.ring();
  bell.ring();
  EXPECT_FALSE(bell.has_device());
  bell.finish_playing();
  bell.close();
}

}  // namespace
}  // namespace vortanex
