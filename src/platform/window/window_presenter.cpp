#include "platform/window/sdl_window_presenter.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/desktop_display.h"
#include "platform/window/frame_painter.h"
#include "platform/window/screen_png.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace vortanex {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Events are looked at this often while the program computes: often enough
// for typing and for the desktop's "is it responding" pings.
constexpr std::chrono::milliseconds EVENT_CHECK_INTERVAL{10};
// Drawing may take about this share of the time at most (1 / N) while the
// program computes: the drawing's own time, that is, and about as much
// again goes to the driver's threads and the display server.
constexpr int REDRAW_BUDGET_DIVISOR = 100;
// While a paced program sleeps between its batches the time is free: up to
// half of it may go to drawing.
constexpr int REST_REDRAW_BUDGET_DIVISOR = 2;
// How often a held screen looks for a terminating signal.
constexpr std::chrono::milliseconds HOLD_LOOK_INTERVAL{100};
// Redraws per second when the display's rate is unknown.
constexpr int DEFAULT_REFRESH_RATE = 60;

void set_sdl_hints() {
  // The program handles terminating signals itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Only the desktop the environment names is tried: SDL would go on to
  // the other, and its libraries would complain on stderr about that one.
  if (!environment_variable_set("SDL_VIDEODRIVER")) {
    if (!environment_variable_set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!environment_variable_set("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  }
}

std::chrono::milliseconds redraw_interval(const WindowCanvas& canvas) {
  const int rate = canvas.refresh_rate();
  return std::chrono::milliseconds(1000 / (rate > 0 ? rate : DEFAULT_REFRESH_RATE));
}

// The PC's break, as the window delivers it once the window is gone; the
// Ctrl+C that goes with it answers a key wait (and breaks a reply).
constexpr KeyEvent BREAK_KEY = KeyEvent::named(Key::scroll_lock, false, true);
constexpr KeyEvent CTRL_C = KeyEvent::byte(3);

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {
int (*previous_x_error_handler)(Display*, XErrorEvent*) = nullptr;

// SDL wakes its own event wait with a message to the window, on a display
// connection of its own; one that reaches the server after the window was
// destroyed is answered with BadWindow, which Xlib's default handler would
// turn into exit(1) when SDL closes that connection at the end.
int tolerate_late_wake_ups(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_x_error_handler != nullptr ? previous_x_error_handler(display, error) : 0;
}
}  // namespace
#endif

SdlVideo::SdlVideo() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // Before SDL's own handler, which passes what it does not handle on.
  static const bool installed = [] {
    previous_x_error_handler = XSetErrorHandler(tolerate_late_wake_ups);
    return true;
  }();
  (void)installed;
#endif
  set_sdl_hints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot open a window: SDL video: ") + SDL_GetError());
  }
}

SdlVideo::~SdlVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

WindowPresenter::WindowPresenter(const WindowOptions& options)
    : clock_(options.clock ? options.clock : Clock([] { return SteadyClock::now(); })),
      opened_(clock_()),
      video_(std::make_unique<SdlVideo>()),
      canvas_(std::make_unique<WindowCanvas>(options.title, options.scale, options.full_screen)),
      pacer_(redraw_interval(*canvas_)),
      shared_keys_([this](const ScreenMemory& screen) { save_screen(screen); }) {
  x_watch_.watch(canvas_->sdl_window());
  SDL_StartTextInput();
}

WindowPresenter::~WindowPresenter() {
  if (lost_) return;  // nothing of SDL's may be touched again
  stop_text_input();
  canvas_.reset();
  bell_.close();
}

BlinkPhase WindowPresenter::phase_at(SteadyClock::time_point now) const { return blink_phase_at(now - opened_); }

void WindowPresenter::service(Machine& machine) {
  if (lost_) return;  // the run ends at the next line check
  if (closed_) {
    machine.keyboard.deliver(BREAK_KEY);
    return;
  }
  // Service calls come about a microsecond apart while the program
  // computes; even the clock is read only now and then.
  if (++services_since_clock_ < SERVICES_PER_CLOCK_READ) return;
  services_since_clock_ = 0;
  const SteadyClock::time_point now = clock_();
  if (now < next_event_check_) return;
  next_event_check_ = now + EVENT_CHECK_INTERVAL;
  take_events(machine);
  if (check_display(machine)) return;
  redraw_if_due(machine.screen, Moment::computing, now);
  update_title(machine, now);
  check_display(machine);
}

void WindowPresenter::rest(Machine& machine, SteadyClock::time_point until) {
  if (lost_) {
    std::this_thread::sleep_until(until);
    return;
  }
  if (closed_) {
    machine.keyboard.deliver(BREAK_KEY);
    return;
  }
  // Called once a batch of lines (every few milliseconds) and after every
  // early wake-up: the events are taken each time, and a key (or a pace
  // key) goes to the program's line start at once.
  const bool input = take_events(machine);
  if (check_display(machine) || closed_ || input) return;
  redraw_if_due(machine.screen, Moment::resting, clock_());
  if (check_display(machine)) return;
  update_title(machine, clock_());
  const SteadyClock::time_point now = clock_();
  // Woken early by any event; the next call takes it.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
  if (left.count() > 0) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count()));
  } else if (now < until) {
    std::this_thread::sleep_until(until);
  }
}

std::chrono::milliseconds WindowPresenter::sleep_limit(const ScreenMemory& screen, SteadyClock::time_point now,
                                                       std::chrono::milliseconds timeout) const {
  if (!screen_blinks(screen)) return timeout;
  const auto to_blink = std::chrono::ceil<std::chrono::milliseconds>(until_next_blink_change(now - opened_));
  return std::min(timeout, to_blink);
}

void WindowPresenter::wait_for_input(Machine& machine, std::chrono::milliseconds timeout) {
  if (lost_) {
    std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds(5)));
    return;
  }
  if (closed_) {
    // Nobody can type any more: every wait ends the run as the break does.
    machine.keyboard.deliver(BREAK_KEY);
    machine.keyboard.deliver(CTRL_C);
    std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds(5)));
    return;
  }
  take_events(machine);
  if (check_display(machine) || closed_ || machine.keyboard.key_waiting()) return;
  const SteadyClock::time_point now = clock_();
  redraw_if_due(machine.screen, Moment::waiting, now);
  if (check_display(machine)) return;
  update_title(machine, now);
  const std::chrono::milliseconds wait = sleep_limit(machine.screen, now, timeout);
  if (SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count())) == 1) take_events(machine);
  check_display(machine);
}

void WindowPresenter::hold(Machine& machine) {
  if (closed_ || !canvas_) return;
  shared_keys_.begin_hold();
  bool pressed = false;
  while (!pressed && !closed_ && machine.pending_signal.load(std::memory_order_acquire) == 0) {
    const SteadyClock::time_point now = clock_();
    redraw_if_due(machine.screen, Moment::waiting, now);
    update_title(machine, now);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(sleep_limit(machine.screen, now, HOLD_LOOK_INTERVAL).count()));
    for (const WindowInput& input : take_inputs()) {
      switch (input.kind) {
        case WindowInput::Kind::key:
          if (!shared_keys_.take(input.key, machine)) pressed = pressed || ends_hold(input.key);
          break;
        case WindowInput::Kind::close:
          // The run is over: the window just goes.
          closed_ = true;
          stop_text_input();
          canvas_.reset();
          break;
        case WindowInput::Kind::toggle_full_screen:
          act_on(input, machine);
          break;
      }
      if (closed_) break;
    }
  }
  shared_keys_.end_hold();
}

void WindowPresenter::update_title(const Machine& machine, SteadyClock::time_point now) {
  if (!canvas_) return;
  if (const std::string title = shared_keys_.title_due(machine, now); !title.empty()) canvas_->set_title(title.c_str());
}

void WindowPresenter::bell(Machine&) {
  if (!closed_ && !lost_) bell_.ring();
}

void WindowPresenter::give_back(Machine&) {
  if (lost_) {
    // The sound goes on without the display; the window and the video
    // are left to the process's end: closing them would speak to a dead
    // connection.
    bell_.finish_playing();
    bell_.close();
    return;
  }
  // Text input is stopped while its window still exists: stopping it talks
  // to the input method about that window, and an X error about a window
  // already gone would end the process.
  stop_text_input();
  // The sound device goes before the window: its thread may wake the event
  // loop through the window, which must still exist then.
  bell_.finish_playing();
  bell_.close();
  canvas_.reset();
  video_.reset();
}

bool WindowPresenter::take_events(Machine& machine) {
  const std::vector<WindowInput> inputs = take_inputs();
  for (const WindowInput& input : inputs) act_on(input, machine);
  return !inputs.empty();
}

std::vector<WindowInput> WindowPresenter::take_inputs() {
  if (!video_ || lost_) return {};
  SDL_PumpEvents();
  batch_.clear();
  SDL_Event events[64];
  int count = 0;
  while ((count = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    batch_.insert(batch_.end(), events, events + count);
  }
  for (const SDL_Event& event : batch_) {
    if (event.type == SDL_WINDOWEVENT) {
      pacer_.invalidate();
      if (canvas_) canvas_->repaint_all();
    }
    // Without a window manager nobody keeps to the size hint.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && canvas_) {
      canvas_->keep_minimum_size();
    }
  }
  return translator_.translate(batch_);
}

void WindowPresenter::act_on(const WindowInput& input, Machine& machine) {
  switch (input.kind) {
    case WindowInput::Kind::key:
      if (shared_keys_.take(input.key, machine) || closed_) return;
      machine.keyboard.deliver(input.key);
      return;
    case WindowInput::Kind::toggle_full_screen:
      if (canvas_) canvas_->toggle_full_screen(clock_());
      pacer_.invalidate();
      return;
    case WindowInput::Kind::close:
      close_window(machine);
      return;
  }
}

void WindowPresenter::stop_text_input() {
  if (video_ && canvas_ && SDL_IsTextInputActive()) SDL_StopTextInput();
}

void WindowPresenter::close_window(Machine& machine) {
  if (closed_) return;
  closed_ = true;
  stop_text_input();
  canvas_.reset();
  machine.keyboard.deliver(BREAK_KEY);
}

bool WindowPresenter::check_display(Machine& machine) {
  if (lost_) return true;
  if (!x_watch_.lost()) return false;
  lost_ = true;
  std::fprintf(stderr, "vortanex: the window is lost: %s\n", x_watch_.reason().c_str());
  // Deliberately never destroyed (see give_back).
  static_cast<void>(canvas_.release());
  static_cast<void>(video_.release());
  machine.end_as_hang_up();
  return true;
}

void WindowPresenter::redraw_if_due(const ScreenMemory& screen, Moment moment, SteadyClock::time_point now) {
  if (!canvas_ || canvas_->hidden()) return;
  if (canvas_->settling(now)) {
    pacer_.invalidate();
    return;
  }
  const BlinkPhase phase = phase_at(now);
  if (phase != drawn_phase_ && screen_blinks(screen)) pacer_.invalidate();
  bool due = false;
  switch (moment) {
    case Moment::computing:
      due = pacer_.due(screen.generation, now) && now >= earliest_redraw_;
      break;
    case Moment::resting:
      due = pacer_.due(screen.generation, now) && now >= earliest_rest_redraw_;
      break;
    case Moment::waiting:
      due = pacer_.changed(screen.generation);
      break;
  }
  if (due) draw(screen, phase, now);
}

void WindowPresenter::draw(const ScreenMemory& screen, BlinkPhase phase, SteadyClock::time_point now) {
  paint_frame(screen, phase, frame_);
  canvas_->show(frame_);
  // A slow display (software rendering, a large window) is drawn less often
  // rather than slowing the program down.
  const SteadyClock::duration cost = clock_() - now;
  earliest_redraw_ = now + cost * REDRAW_BUDGET_DIVISOR;
  earliest_rest_redraw_ = now + cost * REST_REDRAW_BUDGET_DIVISOR;
  pacer_.drawn(screen.generation, now);
  drawn_phase_ = phase;
}

void WindowPresenter::redraw(const ScreenMemory& screen) {
  if (!canvas_) return;
  const SteadyClock::time_point now = clock_();
  draw(screen, phase_at(now), now);
}

void WindowPresenter::save_screen(const ScreenMemory& screen) {
  FrameImage shot;
  paint_frame(screen, phase_at(clock_()), shot);
  const std::string name = screen_file_name(std::time(nullptr));
  if (write_picture_png(name, shot, shot.content)) {
    std::fprintf(stderr, "vortanex: screen saved to %s\n", name.c_str());
  } else {
    std::fprintf(stderr, "vortanex: cannot save the screen to %s\n", name.c_str());
  }
}

std::unique_ptr<Presenter> make_window_presenter(const WindowOptions& options) {
  try {
    return std::make_unique<WindowPresenter>(options);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "vortanex: %s\n", failure.what());
    return nullptr;
  }
}

bool graphical_display_available() { return graphical_display_problem().empty(); }

std::string graphical_display_problem() {
  if (std::string missing = missing_desktop_problem(); !missing.empty()) return missing;
  set_sdl_hints();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "cannot open " + named_desktops();
  // Unless told otherwise, only a desktop counts: SDL would also take the
  // whole screen of a text console (kmsdrm) when $DISPLAY is stale.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const bool desktop = environment_variable_set("SDL_VIDEODRIVER") || driver == "x11" || driver == "wayland";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  return desktop ? std::string() : "cannot open " + named_desktops() + " (SDL found only " + driver + ")";
}

}  // namespace vortanex
