#include "platform/window/bell_tone.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace vortanex {
namespace {

constexpr int WANTED_SAMPLE_RATE = 48000;

// Sound libraries print their complaints about missing devices on stderr;
// a missing sound card is no news to the user, so keep those quiet while
// the device is looked for.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = dup(STDERR_FILENO);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) ::close(null_fd);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::vector<std::int16_t> bell_tone_samples(int sample_rate) {
  const auto count = static_cast<std::size_t>(std::int64_t{sample_rate} * BELL_LENGTH.count() / 1000);
  std::vector<std::int16_t> samples(count);
  for (std::size_t n = 0; n < count; ++n) {
    // Which half period sample n falls in, counted in whole numbers so the
    // pitch does not drift.
    const std::int64_t half_periods = static_cast<std::int64_t>(n) * 2 * BELL_FREQUENCY_HZ / sample_rate;
    samples[n] = (half_periods % 2 == 0) ? BELL_AMPLITUDE : static_cast<std::int16_t>(-BELL_AMPLITUDE);
  }
  return samples;
}

bool BellPlayer::open() {
  if (device_ != 0) return true;
  if (open_failed_) return false;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    open_failed_ = true;
    return false;
  }
  subsystem_started_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = WANTED_SAMPLE_RATE;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    open_failed_ = true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_started_ = false;
    return false;
  }
  sample_rate_ = obtained.freq;
  tone_ = bell_tone_samples(sample_rate_);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void BellPlayer::ring() {
  if (!open()) return;
  // Bells that come faster than they can sound are not piled up.
  const Uint32 queued = SDL_GetQueuedAudioSize(device_);
  if (queued >= tone_.size() * sizeof(std::int16_t)) return;
  SDL_QueueAudio(device_, tone_.data(), static_cast<Uint32>(tone_.size() * sizeof(std::int16_t)));
  sounding_until_ = std::max(sounding_until_, std::chrono::steady_clock::now()) + BELL_LENGTH;
}

void BellPlayer::finish_playing() {
  if (device_ == 0) return;
  // The queue runs dry at the tone's end (later if the sound device lags,
  // which is given a little more time), then the device's own buffer
  // still holds the tail.
  const auto latest = std::max(sounding_until_, std::chrono::steady_clock::now()) + BELL_LENGTH;
  while (!queue_empty() && std::chrono::steady_clock::now() < latest) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (std::chrono::steady_clock::now() < sounding_until_ + BELL_LENGTH) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1024 * 1000 / sample_rate_ + 10));
  }
}

void BellPlayer::close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystem_started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_started_ = false;
  }
}

}  // namespace vortanex
