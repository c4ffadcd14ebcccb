#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/gif_animation.h"
#include "platform/machine.h"

namespace vortanex {

// The picture of a run as an animation (--record FILE.gif), timed by the
// program lines that run, not by the clock: one frame for every tenth of a
// second at the display's pace (at the default pace when there is no limit,
// as headless), so that it plays as the run looked on a display, at any
// speed of the host, and comes out the same every time. A frame in which
// the picture did not change only lengthens the one before. The last frame
// is the final screen (what --snapshot writes), held for three seconds.
class PictureRecording {
 public:
  static constexpr std::uint16_t FRAME_CENTISECONDS = 10;
  static constexpr std::uint16_t LAST_FRAME_CENTISECONDS = 300;

  // Opens the temporary file; null and `error` set when it cannot.
  static std::unique_ptr<PictureRecording> open(const std::string& path, std::uint64_t limit, std::string& error);

  // The dialogue is over: the time of the recording starts here.
  void start(const Machine& machine);
  // After a pass of the run loop, with the picture as it drew it.
  void after_pass(const Machine& machine);
  // The run ends, the display not yet given back: the final screen is the
  // last frame when the picture was shown; otherwise nothing is recorded.
  void end(const Machine& machine);
  // Puts the file in place (when the picture was shown); an empty text or
  // why it failed.
  std::string finish();
  const ReplacementFile& file() const { return animation_->file(); }
  // Why the recording stopped early, once, right after it stopped.
  std::string take_stop_notice();

 private:
  PictureRecording(std::unique_ptr<GifAnimation> animation, std::uint64_t limit);
  // Counts the tenths of a second that the lines run so far make.
  void advance_clock(const Machine& machine);
  void add(const ScreenMemory& screen, std::uint64_t ticks);
  void stop_if_full();

  std::unique_ptr<GifAnimation> animation_;
  std::uint64_t limit_;
  bool started_ = false;
  std::uint64_t next_tick_line_ = 0;  // the line count at which the next tenth begins
  std::uint64_t ticks_ = 0;           // tenths of a second since the start
  // The frame not yet written, since how long it stands is not known yet.
  bool pending_ = false;
  ScreenMemory pending_screen_;
  std::uint64_t pending_tick_ = 0;
  bool stopped_ = false;
  std::string stop_notice_;
  bool shown_ = false;  // the picture was shown when the run ended
};

}  // namespace vortanex
