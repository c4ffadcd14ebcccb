#pragma once
#include <memory>

#include "platform/key_event.h"
#include "platform/presenter.h"

namespace vortanex {

// Shows nothing. Its display starts in 80 x 25 text mode with the cursor at
// the top left. Keys: when `key_fd` is a terminal that is the console, each
// byte read from it is a key (the line feed of a cooked terminal's Enter
// becomes a carriage return); with -1 no key ever arrives, and replies come
// from redirected standard input through line input instead. A hang-up of
// that terminal ends the run as SIGHUP does.
class HeadlessPresenter : public Presenter {
 public:
  explicit HeadlessPresenter(int key_fd = -1) : key_fd_(key_fd) {}

  const char* name() const override { return "headless"; }
  DisplayStartupState startup_state() const override { return {}; }
  bool shows_screen() const override { return false; }
  void service(Machine& machine) override;
  void wait_for_input(Machine& machine, std::chrono::milliseconds timeout) override;
  void bell(Machine&) override {}
  void give_back(Machine&) override {}

 private:
  // Delivers the bytes that can be read now; waits up to `timeout` for the
  // first one.
  void take_keys(Machine& machine, int timeout_ms);
  // The key terminal hung up: the run ends as a SIGHUP ends it.
  void hang_up(Machine& machine);

  int key_fd_;
};

// The key a byte from a terminal stands for.
KeyEvent key_from_terminal_byte(unsigned char byte);

std::unique_ptr<Presenter> make_headless_presenter(int key_fd);

// How keys reach the program without a display, for --help.
inline constexpr const char HEADLESS_KEY_HELP[] =
    "Keys with --display headless:\n"
    "  Every byte typed on the terminal, when standard input is one, is a key;\n"
    "  Enter arrives as a carriage return. Ctrl+Break, Ctrl+Num Lock and\n"
    "  Ctrl+PrtSc cannot be typed.\n";

}  // namespace vortanex
