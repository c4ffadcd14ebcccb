#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace vortanex {

// The bell: a square wave, as the PC's speaker makes it.
inline constexpr int BELL_FREQUENCY_HZ = 800;
inline constexpr std::chrono::milliseconds BELL_LENGTH{250};
inline constexpr std::int16_t BELL_AMPLITUDE = 6000;

// Signed 16-bit mono samples of the tone at a sample rate.
std::vector<std::int16_t> bell_tone_samples(int sample_rate);

// Plays the bell through SDL audio. The device is opened at the first
// bell; when there is none the bell is silent and nothing else changes.
// A bell never waits for the tone.
class BellPlayer {
 public:
  BellPlayer() = default;
  BellPlayer(const BellPlayer&) = delete;
  BellPlayer& operator=(const BellPlayer&) = delete;
  ~BellPlayer() { close(); }

  void ring();
  // Whether a device is open (after the first bell).
  bool has_device() const { return device_ != 0; }
  int sample_rate() const { return sample_rate_; }
  // Nothing left in the queue for the sound device.
  bool queue_empty() const { return device_ == 0 || SDL_GetQueuedAudioSize(device_) == 0; }
  // Lets a tone that is still playing finish, at most for the tone's length.
  void finish_playing();
  void close();

 private:
  bool open();
  SDL_AudioDeviceID device_ = 0;
  bool open_failed_ = false;
  bool subsystem_started_ = false;
  std::vector<std::int16_t> tone_;
  int sample_rate_ = 0;
  std::chrono::steady_clock::time_point sounding_until_{};
};

}  // namespace vortanex
