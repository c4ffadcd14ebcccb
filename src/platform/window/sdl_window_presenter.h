#pragma once
#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/machine.h"
#include "platform/presenter.h"
#include "platform/redraw_pacer.h"
#include "platform/shared_keys.h"
#include "platform/window/bell_tone.h"
#include "platform/window/blink_timing.h"
#include "platform/window/frame_image.h"
#include "platform/window/sdl_key_translator.h"
#include "platform/window/window_canvas.h"
#include "platform/window/window_presenter.h"
#include "platform/window/x_connection_watch.h"

namespace vortanex {

// Starts SDL's video (and events) for the presenter's lifetime.
class SdlVideo {
 public:
  SdlVideo();  // throws std::runtime_error when the video cannot start
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

// Shows screen memory in a window and feeds the keyboard from its events.
// Everything runs on the program's thread: events are taken whenever the
// program hands over control (service, wait_for_input), so the window
// stays responsive while the program computes.
class WindowPresenter : public Presenter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // service() reads the clock on every this-many-th call only.
  static constexpr int SERVICES_PER_CLOCK_READ = 16;

  explicit WindowPresenter(const WindowOptions& options);
  ~WindowPresenter() override;

  const char* name() const override { return "window"; }
  // A program started from a desktop launcher has /dev/null on its
  // standard streams; the window is its console.
  bool null_device_is_console() const override { return true; }
  void service(Machine& machine) override;
  void rest(Machine& machine, std::chrono::steady_clock::time_point until) override;
  void wait_for_input(Machine& machine, std::chrono::milliseconds timeout) override;
  void hold(Machine& machine) override;
  void bell(Machine& machine) override;
  void give_back(Machine& machine) override;

  // For tests and tools: the window (null once closed), whether the user
  // closed it, and a redraw of the screen right now.
  WindowCanvas* canvas() { return canvas_.get(); }
  bool closed() const { return closed_; }
  // The display went away under the window (see x_connection_watch.h).
  bool lost() const { return lost_; }
  void redraw(const ScreenMemory& screen);

 private:
  // True when the events held input (a key, a command).
  bool take_events(Machine& machine);
  // The inputs of the events that have arrived.
  std::vector<WindowInput> take_inputs();
  void act_on(const WindowInput& input, Machine& machine);
  // Shows the run's progress in the title when a new one is due.
  void update_title(const Machine& machine, std::chrono::steady_clock::time_point now);
  // When the presenter may redraw: while the program computes (within a
  // small share of the time), while a paced program rests between batches
  // (the time is free), or while it waits for a key (at once).
  enum class Moment { computing, resting, waiting };
  void redraw_if_due(const ScreenMemory& screen, Moment moment, std::chrono::steady_clock::time_point now);
  void draw(const ScreenMemory& screen, BlinkPhase phase, std::chrono::steady_clock::time_point now);
  void close_window(Machine& machine);
  // After SDL calls: when the X connection or the window is gone, SDL is
  // never called again and the run ends as a hang-up. True when lost.
  bool check_display(Machine& machine);
  // Before the window goes: stopping text input speaks of that window.
  void stop_text_input();
  void save_screen(const ScreenMemory& screen);
  BlinkPhase phase_at(std::chrono::steady_clock::time_point now) const;
  // How long a key wait may sleep: at most `timeout`, and no longer than
  // the next blink change of a screen that blinks.
  std::chrono::milliseconds sleep_limit(const ScreenMemory& screen, std::chrono::steady_clock::time_point now,
                                        std::chrono::milliseconds timeout) const;

  Clock clock_;
  std::chrono::steady_clock::time_point opened_;
  // Made before the video starts, gone after it has ended.
  XConnectionWatch x_watch_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<WindowCanvas> canvas_;
  RedrawPacer pacer_;
  SdlKeyTranslator translator_;
  BellPlayer bell_;
  FrameImage frame_;
  BlinkPhase drawn_phase_{};
  std::chrono::steady_clock::time_point next_event_check_{};
  std::chrono::steady_clock::time_point earliest_redraw_{};
  std::chrono::steady_clock::time_point earliest_rest_redraw_{};
  std::vector<SDL_Event> batch_;
  SharedKeys shared_keys_;
  int services_since_clock_ = 0;
  bool closed_ = false;
  bool lost_ = false;
};

}  // namespace vortanex
