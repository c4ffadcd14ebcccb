/*
 * Turns the graphics screen into animation frames whose length comes from the count of program
 * lines run. start sets the clock; after_pass moves it on and holds one frame back until it is
 * known how long that picture stood; end writes the held frame and the final screen; finish then
 * keeps or abandons the file.
 */
#include "app/picture_recording.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/byte_size.h"

namespace vortanex {
namespace {

// The lines of a tenth of a second at the pace the run has now.
std::uint64_t lines_per_tick(const RunPace& pace) {
  const std::uint64_t per_second = pace.limited() ? pace.lines_per_second : RunPace::DISPLAY_DEFAULT;
  // At 5000 lines a second a tick is 500 lines. Below 10 a second the division gives 0, and the
  // loop in advance_clock would never end, so a tick is at least one line.
  return std::max<std::uint64_t>(per_second / 10, 1);
}

// A GIF frame stands at most 65535 centiseconds; a longer still stretch is
// several frames of the same picture.
constexpr std::uint64_t MAX_TICKS_PER_FRAME = 65535 / PictureRecording::FRAME_CENTISECONDS;

}  // namespace

std::unique_ptr<PictureRecording> PictureRecording::open(const std::string& path, std::uint64_t limit,
                                                         std::string& error) {
  std::unique_ptr<GifAnimation> animation = GifAnimation::open(path, limit, error);
  if (!animation) return nullptr;
  return std::unique_ptr<PictureRecording>(new PictureRecording(std::move(animation), limit));
}

PictureRecording::PictureRecording(std::unique_ptr<GifAnimation> animation, std::uint64_t limit)
    : animation_(std::move(animation)), limit_(limit) {}

void PictureRecording::start(const Machine& machine) {
  started_ = true;
  ticks_ = 0;
  next_tick_line_ = machine.lines_run() + lines_per_tick(machine.pace);
}

void PictureRecording::advance_clock(const Machine& machine) {
  const std::uint64_t lines = machine.lines_run();
  // One pass may cross several ticks: with 500 lines a tick and the next at 1000, a count of 2100
  // adds three and leaves 2500. The pace is read again for each tick.
  while (lines >= next_tick_line_) {
    ++ticks_;
    next_tick_line_ += lines_per_tick(machine.pace);
  }
}

void PictureRecording::add(const ScreenMemory& screen, std::uint64_t ticks) {
  if (stopped_) return;
  animation_->add_frame(screen, static_cast<std::uint16_t>(ticks * FRAME_CENTISECONDS));
  stop_if_full();
}

void PictureRecording::stop_if_full() {
  if (stopped_ || !animation_->full()) return;
  stopped_ = true;
  char seconds[32];
  // after_pass moves pending_tick_ on only after add returns, so this is when the frame just added
  // began: tick 125 reads 12.5.
  std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(pending_tick_) / 10);
  stop_notice_ = "stopped after " + std::to_string(animation_->frames()) + " frames (" + seconds +
                 " s of the run): the recording limit of " + byte_size_text(limit_) + " (--record-limit) is reached";
}

void PictureRecording::after_pass(const Machine& machine) {
  if (!started_ || stopped_ || !machine.screen.is_graphics()) return;
  advance_clock(machine);
  if (!pending_) {
    pending_ = true;
    pending_screen_ = machine.screen;
    pending_tick_ = ticks_;
    return;
  }
  const std::uint64_t stood = ticks_ - pending_tick_;
  // A frame shows the picture as its tenth of a second began.
  if (stood == 0) return;
  const bool changed = machine.screen.pixels != pending_screen_.pixels;
  if (!changed && stood < MAX_TICKS_PER_FRAME) return;
  add(pending_screen_, stood);
  pending_screen_ = machine.screen;
  pending_tick_ = ticks_;
}

void PictureRecording::end(const Machine& machine) {
  // stopped_ is not tested: a recording that hit its limit must still reach shown_, or finish
  // would discard its frames.
  if (!started_ || !machine.screen.is_graphics()) return;
  advance_clock(machine);
  // A held picture that stood for no full tick is dropped, and the final screen takes its place.
  if (pending_ && ticks_ > pending_tick_) add(pending_screen_, std::min(ticks_ - pending_tick_, MAX_TICKS_PER_FRAME));
  pending_ = false;
  add(machine.screen, LAST_FRAME_CENTISECONDS / FRAME_CENTISECONDS);
  shown_ = true;
}

std::string PictureRecording::finish() {
  if (!shown_) {
    animation_->abandon();
    return {};
  }
  return animation_->finish();
}

std::string PictureRecording::take_stop_notice() { return std::exchange(stop_notice_, std::string()); }

}  // namespace vortanex
