#pragma once
// The page's display: the program runs in a Web Worker of the page, and
// this presenter shows its screen on the page's canvas and takes the
// page's keys. The page puts each key into a ring in shared memory and
// wakes the worker; every wait of the program (its pace, its key waits,
// the held last screen) sleeps on that ring, so that a key ends it at
// once. Frames of the screen go to the page as messages, at most about 60
// a second.
#include <chrono>
#include <memory>
#include <vector>

#include "platform/presenter.h"
#include "platform/redraw_pacer.h"
#include "platform/shared_keys.h"
#include "platform/window/blink_timing.h"
#include "platform/window/frame_image.h"

namespace vortanex {

// What the page puts into the ring: a slot's kind and its value. The pace
// keys and the screen's saving come as the keys every display shares
// (platform/shared_keys.h).
enum class PageInput : int {
  key = 1,           // a KeyEvent: character | key << 8 | shift << 16 | ctrl << 17 | alt << 18
  text = 2,          // a typed character, as its Unicode code point
  printer_echo = 7,  // the printer echo so far, for the page to save
};

class WebPresenter : public Presenter {
 public:
  WebPresenter();

  const char* name() const override { return "page"; }
  void service(Machine& machine) override;
  void wait_for_input(Machine& machine, std::chrono::milliseconds timeout) override;
  void rest(Machine& machine, std::chrono::steady_clock::time_point until) override;
  void pause(Machine& machine, std::chrono::milliseconds length) override;
  void hold(Machine& machine) override;
  void bell(Machine& machine) override;
  void give_back(Machine& machine) override;

 private:
  using Clock = std::chrono::steady_clock;

  // Takes what the page has put into the ring; true when there was any.
  bool take_inputs(Machine& machine);
  void act_on(PageInput kind, int value, Machine& machine);
  void deliver(const KeyEvent& key, Machine& machine);
  // Sleeps until the page puts something into the ring, or `timeout`.
  void sleep_for_input(const ScreenMemory& screen, Clock::time_point now, std::chrono::milliseconds timeout);
  void redraw(const ScreenMemory& screen, bool waiting, Clock::time_point now);
  void update_title(const Machine& machine, Clock::time_point now);
  // `kept`: for the page to keep, not to save at once (see page_offer_file).
  void send_file(const char* name, const std::string& path, bool kept);
  void save_screen(const ScreenMemory& screen, bool kept);

  Clock::time_point opened_;
  RedrawPacer pacer_;
  SharedKeys shared_keys_;
  FrameImage frame_;
  // The picture as the page has it (bytes R, G, B, A, the content's rows),
  // and the one painted now.
  std::vector<std::uint8_t> shown_, painted_;
  PictureRect shown_area_;
  BlinkPhase drawn_phase_;
  bool holding_ = false;
  bool key_in_hold_ = false;
  bool held_ = false;  // the hold is over: the page keeps its picture
  std::uint32_t services_since_look_ = 0;
};

std::unique_ptr<Presenter> make_web_presenter();

// How the page's keys reach the program, for --help.
inline constexpr const char WEB_KEY_HELP[] =
    "Keys on the page:\n"
    "  Ctrl+Pause (Ctrl+Break)   break the run                or Ctrl+Alt+B\n"
    "  Ctrl+Num Lock             pause; a key goes on         or Ctrl+Alt+P\n"
    "  Ctrl+Print Screen         printer echo on/off          or Ctrl+Alt+E\n"
    "  The page's buttons give these and the keys a browser keeps for itself.\n";

}  // namespace vortanex
