#include "platform/web/web_presenter.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/snapshot_png.h"
#include "platform/whole_file.h"
#include "platform/window/frame_painter.h"
#include "platform/window/screen_png.h"

// The page's side (web/site/worker.js) sets up self.vortanexRing: an
// Int32Array on shared memory whose element 0 counts the slots the page
// has written and element 1 those the worker has read; slot i is at
// 2 + (i % slots) * 2, its kind and its value.
EM_JS(int, page_take_input, (int* kind, int* value), {
  const ring = self.vortanexRing;
  const read = Atomics.load(ring, 1);
  if (read === Atomics.load(ring, 0)) return 0;
  const at = 2 + (read % ((ring.length - 2) >> 1)) * 2;
  HEAP32[kind >> 2] = ring[at];
  HEAP32[value >> 2] = ring[at + 1];
  Atomics.store(ring, 1, read + 1);
  return 1;
});

// The replies of a link (self.vortanexTypedAhead), one key at a time.
EM_JS(int, page_take_typed_ahead, (int* kind, int* value), {
  const keys = self.vortanexTypedAhead;
  if (keys.length === 0) return 0;
  const [k, v] = keys.shift();
  HEAP32[kind >> 2] = k;
  HEAP32[value >> 2] = v;
  return 1;
});

EM_JS(void, page_wait_for_input, (double milliseconds), {
  const ring = self.vortanexRing;
  const written = Atomics.load(ring, 0);
  if (written !== Atomics.load(ring, 1)) return;
  Atomics.wait(ring, 0, written, milliseconds);
});

// In the worker a sleep would spin: this one waits on the ring's count of
// slots read, which only the worker itself changes, so no key ends it.
EM_JS(void, page_sleep, (double milliseconds), {
  const ring = self.vortanexRing;
  Atomics.wait(ring, 1, Atomics.load(ring, 1), milliseconds);
});

// The picture's rows `top` to `top + rows - 1` that changed (the canvas is
// `width` x `height`), and the screen's text (its cells, in either mode)
// for the page to offer beside it.
EM_JS(void, page_show_frame,
      (const unsigned char* rgba, int width, int height, int top, int rows, const char32_t* text, int length), {
  const start = rgba + top * width * 4;
  const pixels = HEAPU8.slice(start, start + rows * width * 4);
  const characters = HEAPU32.subarray(text >> 2, (text >> 2) + length);
  let screenText = "";
  for (const c of characters) screenText += String.fromCodePoint(c);
  postMessage({type : 'frame', width : width, height : height, top : top, rows : rows, pixels : pixels.buffer,
               text : screenText}, [pixels.buffer]);
});

EM_JS(void, page_set_title, (const char* title), { postMessage({type : 'title', text : UTF8ToString(title)}); });

EM_JS(void, page_ring_bell, (), { postMessage({type : 'bell'}); });

// A file for the page to save at once (`kept` 0), or to keep for its
// "Save PNG" once the program has ended (`kept` 1: the last screen).
EM_JS(void, page_offer_file, (const char* name, const unsigned char* bytes, int size, int kept), {
  const copy = HEAPU8.slice(bytes, bytes + size);
  postMessage({type : kept ? 'last-screen' : 'file', name : UTF8ToString(name), bytes : copy.buffer}, [copy.buffer]);
});

namespace vortanex {
namespace {

// About the page's refresh rate.
constexpr std::chrono::milliseconds REDRAW_INTERVAL{16};
// The ring is looked at every this many service calls while the program
// computes (about every 25,000 program lines).
constexpr std::uint32_t SERVICES_PER_LOOK = 100;
constexpr std::chrono::milliseconds HOLD_LOOK_INTERVAL{250};

KeyEvent key_of(int value) {
  KeyEvent e;
  e.character = static_cast<std::uint8_t>(value & 0xFF);
  e.key = static_cast<Key>((value >> 8) & 0xFF);
  e.shift = (value >> 16 & 1) != 0;
  e.ctrl = (value >> 17 & 1) != 0;
  e.alt = (value >> 18 & 1) != 0;
  return e;
}

}  // namespace

WebPresenter::WebPresenter()
    : opened_(Clock::now()),
      pacer_(REDRAW_INTERVAL),
      shared_keys_([this](const ScreenMemory& screen) { save_screen(screen, false); }) {}

bool WebPresenter::take_inputs(Machine& machine) {
  bool any = false;
  int kind = 0, value = 0;
  while (page_take_input(&kind, &value) != 0) {
    any = true;
    act_on(static_cast<PageInput>(kind), value, machine);
  }
  // A link's replies come as a typist's would: the next key once the
  // program has taken the last one, so that the keys above still go first.
  if (!holding_ && !machine.keyboard.key_waiting() && page_take_typed_ahead(&kind, &value) != 0) {
    any = true;
    act_on(static_cast<PageInput>(kind), value, machine);
  }
  return any;
}

void WebPresenter::act_on(PageInput kind, int value, Machine& machine) {
  switch (kind) {
    case PageInput::key:
      deliver(key_of(value), machine);
      return;
    case PageInput::text:
      // As the window types text: a character the code page lacks is left
      // out, and typed text is never a control byte.
      if (const auto byte = unicode_to_cp437(static_cast<char32_t>(value)); byte && *byte >= 32) {
        deliver(KeyEvent::byte(*byte), machine);
      }
      return;
    case PageInput::printer_echo:
      send_file("vortanex-printer.txt", machine.printer.path(), false);
      return;
  }
}

void WebPresenter::deliver(const KeyEvent& key, Machine& machine) {
  if (shared_keys_.take(key, machine)) return;
  if (holding_) {
    key_in_hold_ = key_in_hold_ || ends_hold(key);
    return;
  }
  machine.keyboard.deliver(key);
}

void WebPresenter::service(Machine& machine) {
  // Service calls come about a microsecond apart while the program
  // computes; the ring and the clock are looked at only now and then.
  if (++services_since_look_ < SERVICES_PER_LOOK) return;
  services_since_look_ = 0;
  take_inputs(machine);
  const Clock::time_point now = Clock::now();
  redraw(machine.screen, false, now);
  update_title(machine, now);
}

void WebPresenter::rest(Machine& machine, Clock::time_point until) {
  // A key (or a pace key) goes to the program's line start at once.
  if (take_inputs(machine)) return;
  Clock::time_point now = Clock::now();
  redraw(machine.screen, false, now);
  update_title(machine, now);
  now = Clock::now();
  if (now < until) page_wait_for_input(std::chrono::duration<double, std::milli>(until - now).count());
}

void WebPresenter::wait_for_input(Machine& machine, std::chrono::milliseconds timeout) {
  take_inputs(machine);
  if (machine.keyboard.key_waiting()) return;
  const Clock::time_point now = Clock::now();
  redraw(machine.screen, true, now);
  update_title(machine, now);
  sleep_for_input(machine.screen, now, timeout);
  take_inputs(machine);
}

void WebPresenter::sleep_for_input(const ScreenMemory& screen, Clock::time_point now, std::chrono::milliseconds timeout) {
  std::chrono::nanoseconds wait = timeout;
  if (screen_blinks(screen)) wait = std::min(wait, until_next_blink_change(now - opened_));
  page_wait_for_input(std::chrono::duration<double, std::milli>(wait).count());
}

void WebPresenter::pause(Machine&, std::chrono::milliseconds length) { page_sleep(static_cast<double>(length.count())); }

void WebPresenter::hold(Machine& machine) {
  save_screen(machine.screen, true);
  holding_ = true;
  key_in_hold_ = false;
  shared_keys_.begin_hold();
  while (!key_in_hold_ && machine.pending_signal.load(std::memory_order_acquire) == 0) {
    const Clock::time_point now = Clock::now();
    redraw(machine.screen, true, now);
    update_title(machine, now);
    sleep_for_input(machine.screen, now, HOLD_LOOK_INTERVAL);
    take_inputs(machine);
  }
  holding_ = false;
  shared_keys_.end_hold();
  held_ = true;
}

void WebPresenter::bell(Machine&) { page_ring_bell(); }

void WebPresenter::give_back(Machine& machine) {
  // The page keeps the last picture it was sent: the held screen, or
  // without the hold the screen as the run left it.
  if (!held_) {
    redraw(machine.screen, true, Clock::now());
    save_screen(machine.screen, true);
  }
  update_title(machine, Clock::now());
}

void WebPresenter::redraw(const ScreenMemory& screen, bool waiting, Clock::time_point now) {
  const BlinkPhase phase = blink_phase_at(now - opened_);
  if (phase != drawn_phase_ && screen_blinks(screen)) pacer_.invalidate();
  if (!(waiting ? pacer_.changed(screen.generation) : pacer_.due(screen.generation, now))) return;
  paint_frame(screen, phase, frame_);
  // The canvas holds the screen's own pixels: the text mode's 400 lines
  // without the bars the window puts around them; bytes R, G, B, A.
  const PictureRect area = frame_.content;
  std::vector<std::uint8_t>& rgba = painted_;
  rgba.resize(static_cast<std::size_t>(area.width * area.height) * 4);
  std::size_t at = 0;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const std::uint32_t argb = frame_.at(x, y);
      rgba[at++] = static_cast<std::uint8_t>(argb >> 16);
      rgba[at++] = static_cast<std::uint8_t>(argb >> 8);
      rgba[at++] = static_cast<std::uint8_t>(argb);
      rgba[at++] = 0xFF;
    }
  }
  // Only the rows that differ from the picture the page has go to it (a
  // step's dots, a cursor's blink); all of them when its size changed.
  const std::size_t row_bytes = static_cast<std::size_t>(area.width) * 4;
  int top = 0, bottom = area.height;
  if (area == shown_area_ && shown_.size() == rgba.size()) {
    const auto same_row = [&](int y) {
      return std::equal(rgba.begin() + y * row_bytes, rgba.begin() + (y + 1) * row_bytes, shown_.begin() + y * row_bytes);
    };
    while (top < bottom && same_row(top)) ++top;
    while (bottom > top && same_row(bottom - 1)) --bottom;
  }
  std::u32string text;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const std::uint8_t c = screen.cell(row, column).character;
      text += c == 0 ? U' ' : cp437_to_unicode(c);
    }
    text += U'\n';
  }
  page_show_frame(rgba.data(), area.width, area.height, top, bottom - top, text.data(), static_cast<int>(text.size()));
  std::swap(shown_, painted_);
  shown_area_ = area;
  pacer_.drawn(screen.generation, now);
  drawn_phase_ = phase;
}

void WebPresenter::update_title(const Machine& machine, Clock::time_point now) {
  if (const std::string title = shared_keys_.title_due(machine, now); !title.empty()) page_set_title(title.c_str());
}

void WebPresenter::send_file(const char* name, const std::string& path, bool kept) {
  std::string bytes;
  int error = 0;
  (void)read_whole_file(path, bytes, error);  // what could be read; none when there is no file yet
  page_offer_file(name, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), kept ? 1 : 0);
}

void WebPresenter::save_screen(const ScreenMemory& screen, bool kept) {
  // The graphics screen as --snapshot writes it (each pixel its colour
  // number); the text screen as the window saves it.
  const std::string path = "/tmp/vortanex-screen.png";
  const std::string name = screen_file_name(std::time(nullptr));
  if (screen.is_graphics()) {
    if (!write_snapshot_png(path, screen).empty()) return;
  } else {
    FrameImage shot;
    paint_frame(screen, blink_phase_at(Clock::now() - opened_), shot);
    if (!write_picture_png(path, shot, shot.content)) return;
  }
  send_file(name.c_str(), path, kept);
}

std::unique_ptr<Presenter> make_web_presenter() { return std::make_unique<WebPresenter>(); }

}  // namespace vortanex
