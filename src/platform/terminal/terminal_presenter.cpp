#include "platform/terminal/terminal_presenter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/machine.h"
#include "platform/redraw_pacer.h"
#include "platform/shared_keys.h"
#include "platform/terminal/escape_writer.h"
#include "platform/snapshot_png.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/screen_shot.h"
#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_session.h"

namespace vortanex {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// While the program computes: the text screen at most 30 times a second;
// the picture, whose every redraw reads all its pixels, at most 15 times
// as symbols and 25 times as an image (smooth enough for the dots to
// grow steadily). A terminal slower than that takes each image at its own
// pace: no new one is made while it still reads the last (write
// back-pressure), and the cost factor below bounds the encoding.
constexpr milliseconds TEXT_INTERVAL{33};
constexpr milliseconds SYMBOL_INTERVAL{66};
constexpr milliseconds IMAGE_INTERVAL{40};
// And, at no limit of the pace, never more often than this many times its
// own cost, so that drawing takes at most about 4 % of the program's time,
// however slow the encoding (a sixel image of the whole picture takes
// milliseconds).
constexpr int COST_FACTOR = 25;
// How often the running program looks for keys (the break must act
// within a few milliseconds).
constexpr milliseconds KEY_POLL_INTERVAL{2};
// How long a terminal may take to answer the capability queries.
constexpr milliseconds PROBE_TIMEOUT{200};
constexpr unsigned SERVICES_PER_CLOCK_LOOK = 8;

// The title saved on the terminal's title stack, the alternate screen, no
// autowrap, no cursor, a clear screen, and modifyOtherKeys (ignored where
// unknown).
constexpr std::string_view TAKE_OVER =
    "\x1b[22;0t\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[H\x1b[2J\x1b[>4;1m";
// Everything back: colours, the alternate screen cleared with the cursor
// home, modifyOtherKeys, mouse reports, application cursor keys and keypad
// off, the cursor's default shape, the cursor shown, autowrap, the title
// from the stack, the main screen with its cursor. (A pane that tmux
// resized while the alternate screen was shown is shrunk to its old size
// on the way out: the lines that took pushes up into the history, and
// the next resize brings them back onto the shell's screen. Blank, with
// the cursor on the top row, it pushes none.)
constexpr std::string_view GIVE_BACK =
    "\x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[>4;0m\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l"
    "\x1b[?1l\x1b>\x1b[0 q\x1b[?25h\x1b[?7h\x1b[23;0t\x1b[?1049l";
// How often a held screen looks for a terminating signal.
constexpr milliseconds HOLD_LOOK_INTERVAL{100};

// Ctrl+F12 saves the screen as Ctrl+Alt+S does, for terminals that do not
// report that (Alt taken by the desktop, or sent as an eighth bit); the
// program's keys end at F10.
KeyEvent with_screen_key_alias(const KeyEvent& event) {
  const bool alias = event.key == Key::f12 && event.ctrl && !event.alt && !event.shift;
  return alias ? SAVE_SCREEN_KEY : event;
}

// The kitty keyboard protocol's "disambiguate escape codes", pushed and
// popped only where the terminal answered for it.
constexpr std::string_view KITTY_KEYBOARD_ON = "\x1b[>1u";
constexpr std::string_view KITTY_KEYBOARD_OFF = "\x1b[<u";

class TerminalPresenter final : public Presenter {
 public:
  TerminalPresenter(std::unique_ptr<TerminalSession> session, const TerminalCapabilities& caps,
                    std::string typed_ahead)
      : session_(std::move(session)),
        decoder_(std::getenv("TERM")),
        renderer_(settings_for(caps, session_->geometry())),
        text_pacer_(TEXT_INTERVAL),
        picture_pacer_(caps.picture_method() == PictureMethod::symbols ? SYMBOL_INTERVAL : IMAGE_INTERVAL),
        shared_keys_([this](const ScreenMemory& screen) { save_screen(screen); }) {
    decoder_.push(typed_ahead);
  }

  const char* name() const override { return "terminal"; }

  DisplayStartupState startup_state() const override {
    DisplayStartupState state;  // the alternate screen: 80 x 25 text, cursor home
    state.cursor_row = 0;
    state.cursor_column = 0;
    state.cursor_visible = true;
    return state;
  }

  void service(Machine& machine) override {
    // Even reading the clock costs: it is read on every few services only
    // (every couple of thousand program lines, well under a millisecond).
    if (++services_ % SERVICES_PER_CLOCK_LOOK != 0) return;
    const Clock::time_point now = Clock::now();
    if (now >= next_key_look_) {
      next_key_look_ = now + KEY_POLL_INTERVAL;
      take_keys(machine, session_->read_available(milliseconds{0}), now);
      check_resize();
      update_title(machine, now, false);
    }
    redraw_if_due(machine, now);
  }

  void rest(Machine& machine, Clock::time_point until) override {
    const Clock::time_point now = Clock::now();
    take_keys(machine, session_->read_available(milliseconds{0}), now);
    check_resize();
    update_title(machine, now, false);
    redraw_if_due(machine, now);
    auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
    if (decoder_.incomplete()) left = std::min(left, escape_time_left());
    if (left.count() > 0) {
      take_keys(machine, session_->read_available(left), Clock::now());
    } else if (Clock::now() < until) {
      std::this_thread::sleep_until(until);
    }
  }

  // Keys here are the display's own: none reaches the program.
  void hold(Machine& machine) override {
    // The last screen is drawn whole, to be left on the normal screen at
    // the give-back; only a held one waits for a key here.
    check_resize();
    if (text_pacer_.changed(machine.screen.generation)) redraw(machine, Clock::now(), true);
    kept_ = true;
    if (machine.last_screen != Machine::LastScreen::held) return;
    shared_keys_.begin_hold();
    bool pressed = false;
    while (!pressed && machine.pending_signal.load(std::memory_order_acquire) == 0) {
      check_resize();
      if (text_pacer_.changed(machine.screen.generation)) redraw(machine, Clock::now(), true);
      update_title(machine, Clock::now(), true);
      milliseconds wait = HOLD_LOOK_INTERVAL;
      if (decoder_.incomplete()) wait = std::min(wait, escape_time_left());
      const std::string bytes = session_->read_available(wait);
      const Clock::time_point now = Clock::now();
      if (!bytes.empty()) {
        decoder_.push(bytes);
        last_byte_ = now;
      }
      const bool force = decoder_.incomplete() && now - last_byte_ >= KeyDecoder::ESCAPE_TIMEOUT;
      for (const KeyEvent& event : decoder_.take(force)) {
        if (shared_keys_.take(with_screen_key_alias(event), machine)) continue;
        pressed = pressed || ends_hold(event);
      }
    }
    shared_keys_.end_hold();
  }

  void wait_for_input(Machine& machine, milliseconds timeout) override {
    Clock::time_point now = Clock::now();
    check_resize();
    if (text_pacer_.changed(machine.screen.generation)) redraw(machine, now, true);
    update_title(machine, now, true);
    remember_report(machine);
    // A lone Esc waits no longer than its timeout.
    if (decoder_.incomplete()) timeout = std::min(timeout, escape_time_left());
    const std::string bytes = session_->read_available(timeout);
    take_keys(machine, bytes, Clock::now());
  }

  void bell(Machine&) override { session_->write_all("\a"); }

  void suspend(Machine&) override {
    session_->write_all(renderer_.clear_images());
    session_->suspend();
  }

  void resume(Machine&) override {
    session_->resume();
    // The shell drew on the terminal meanwhile, and may have resized it.
    redraw_everything();
  }

  void give_back(Machine& machine) override {
    if (!session_->taken_over()) return;
    session_->write_all(renderer_.clear_images());
    // Leaving the alternate screen hides the last report: keep it on the
    // main screen. The end of the run names its row. It was remembered
    // while the end-of-run prompt was shown; else, when the text screen was
    // left as it stood (the run ended in text mode, as a failure in the
    // dialogue does), it is read now. A normal end and an end by a signal
    // name no row: nothing is kept.
    // With the end kept (the default), the whole last screen as it was
    // drawn stays there instead, the shell's prompt after it.
    std::string epilogue;
    if (kept_ || (!report_.empty() && machine.last_screen != Machine::LastScreen::given_back)) {
      epilogue = renderer_.kept_screen();
    } else {
      std::string kept = report_;
      if (kept.empty() && machine.report_row && !machine.screen.is_graphics()) {
        const std::vector<std::string> rows = text_screen_rows(machine.screen);
        if (*machine.report_row < static_cast<int>(rows.size())) kept = rows[static_cast<std::size_t>(*machine.report_row)];
      }
      for (char c : kept) escape::append_utf8(epilogue, shown_character(static_cast<std::uint8_t>(c)));
      if (!kept.empty()) epilogue += "\r\n";
    }
    session_->give_back(epilogue);
    // Said once the screen is the shell's again: written meanwhile, the
    // line would have landed in the middle of the picture.
    for (const std::string& line : saved_) std::fprintf(stderr, "vortanex: %s\n", line.c_str());
    saved_.clear();
  }

 private:
  static ComposeSettings settings_for(const TerminalCapabilities& caps, TerminalGeometry geometry) {
    if (geometry.cell_width == 0) {
      geometry.cell_width = caps.cell_width;
      geometry.cell_height = caps.cell_height;
    }
    ComposeSettings settings;
    settings.geometry = geometry;
    settings.method = caps.picture_method();
    settings.symbols = caps.symbols;
    settings.true_colour = caps.true_colour;
    return settings;
  }

  milliseconds escape_time_left() const {
    const auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - last_byte_);
    return std::max(milliseconds{0}, KeyDecoder::ESCAPE_TIMEOUT - waited);
  }

  void take_keys(Machine& machine, const std::string& bytes, Clock::time_point now) {
    if (session_->hung_up()) machine.end_as_hang_up();
    if (!bytes.empty()) {
      decoder_.push(bytes);
      last_byte_ = now;
    }
    if (bytes.empty() && !decoder_.incomplete()) return;
    const bool force = decoder_.incomplete() && now - last_byte_ >= KeyDecoder::ESCAPE_TIMEOUT;
    // Ctrl+C is typed into a reply, and is the break while the program computes.
    for (const KeyEvent& event : decoder_.take(force)) {
      if (shared_keys_.take(with_screen_key_alias(event), machine)) continue;
      machine.keyboard.deliver(machine.typing_reply ? event : as_run_key(event));
    }
  }

  void redraw_if_due(Machine& machine, Clock::time_point now) {
    // While the terminal is still taking the last frame, no new one.
    if (session_->busy()) return;
    const RedrawPacer& pacer = machine.screen.is_graphics() ? picture_pacer_ : text_pacer_;
    if (now >= not_before_ && pacer.due(machine.screen.generation, now)) redraw(machine, now, false);
  }

  // The run's progress as the terminal's title (OSC 2), a few times a
  // second at most; the title stack gives the old one back at the end.
  void update_title(const Machine& machine, Clock::time_point now, bool waiting) {
    const std::string title = shared_keys_.title_due(machine, now);
    if (title.empty()) return;
    const std::string sequence = "\x1b]2;" + title + "\x1b\\";
    if (waiting) {
      session_->write_all(sequence);
    } else {
      session_->send(sequence);
    }
  }

  void check_resize() {
    if (session_->take_resize()) redraw_everything();
  }

  // The terminal's size may have changed, and what it shows is unknown.
  void redraw_everything() {
    TerminalGeometry geometry = session_->geometry();
    if (geometry.cell_width == 0) {
      geometry.cell_width = renderer_.settings().geometry.cell_width;
      geometry.cell_height = renderer_.settings().geometry.cell_height;
    }
    renderer_.resize(geometry);
    text_pacer_.invalidate();
    picture_pacer_.invalidate();
  }

  // The program waits for a key: the frame is written whole. While it
  // computes, the frame is queued and the terminal takes it at its pace.
  void redraw(Machine& machine, Clock::time_point now, bool waiting) {
    const std::string frame = renderer_.frame(machine.screen);
    if (waiting) {
      session_->write_all(frame);
    } else {
      session_->send(frame);
    }
    const Clock::time_point done = Clock::now();
    // Flat out, the drawing's share is bounded; at a limited pace the
    // program rests between its batches, and the drawing takes its time
    // from those rests instead.
    not_before_ = machine.pace.limited() ? done : done + (done - now) * (COST_FACTOR - 1);
    text_pacer_.drawn(machine.screen.generation, now);
    picture_pacer_.drawn(machine.screen.generation, now);
  }

  // The screen as it stands, into the current folder.
  void save_screen(const ScreenMemory& screen) {
    const std::string name = screen_file_name(std::time(nullptr));
    const std::string error = write_screen_shot(name, screen);
    saved_.push_back(error.empty() ? "screen saved to " + name : "cannot save the screen to " + name + ": " + error);
  }

  // While the end-of-run prompt is shown: the report's row as shown.
  void remember_report(const Machine& machine) {
    if (!machine.report_row) return;
    const std::vector<std::string>& rows = renderer_.shown_text();
    const auto row = static_cast<std::size_t>(*machine.report_row);
    if (row < rows.size()) report_ = rows[row];
  }

  std::unique_ptr<TerminalSession> session_;
  KeyDecoder decoder_;
  TerminalRenderer renderer_;
  RedrawPacer text_pacer_;
  RedrawPacer picture_pacer_;
  Clock::time_point next_key_look_{};
  Clock::time_point not_before_{};
  unsigned services_ = 0;
  Clock::time_point last_byte_{};
  std::string report_;
  bool kept_ = false;  // the last screen was drawn to be kept
  std::vector<std::string> saved_;  // what the screen-saving key did
  SharedKeys shared_keys_;
};

// Sends the queries and collects the answers until the device attributes
// come back or the terminal has been silent too long.
ProbeAnswers probe(TerminalSession& session, const TerminalEnvironment& environment) {
  session.write_all(capability_queries(environment));
  std::string bytes;
  const Clock::time_point deadline = Clock::now() + PROBE_TIMEOUT;
  ProbeAnswers answers;
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    if (left <= milliseconds{0}) break;
    bytes += session.read_available(left);
    answers = parse_probe_answers(bytes);
    if (answers.complete || session.hung_up()) break;
  }
  return parse_probe_answers(bytes);
}

}  // namespace

bool controlling_terminal_usable() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool usable = ::isatty(fd) != 0;
  ::close(fd);
  return usable;
}

std::unique_ptr<Presenter> make_terminal_presenter(const TerminalOptions& options) {
  return make_terminal_presenter_on(-1, options);
}

std::unique_ptr<Presenter> make_terminal_presenter_on(int fd, const TerminalOptions& options) {
  auto session = std::make_unique<TerminalSession>(fd);
  if (!session->is_open() || !session->enter_raw_mode()) return nullptr;
  // The queries go out on the alternate screen, so that a terminal that
  // shows them leaves nothing on the user's screen.
  session->take_over(TAKE_OVER, std::string(GIVE_BACK));
  const TerminalEnvironment environment = TerminalEnvironment::of_process();
  ProbeAnswers answers = probe(*session, environment);
  add_environment_hints(answers.capabilities, environment);
  if (options.symbols) {
    answers.capabilities.symbols = *options.symbols;
    answers.capabilities.sixel = false;
    answers.capabilities.kitty_graphics = false;
  }
  if (answers.capabilities.kitty_keyboard) session->take_over_more(KITTY_KEYBOARD_ON, KITTY_KEYBOARD_OFF);
  return std::make_unique<TerminalPresenter>(std::move(session), answers.capabilities, std::move(answers.rest));
}


}  // namespace vortanex
