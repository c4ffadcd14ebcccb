#pragma once
#include <chrono>
#include <thread>

#include "platform/screen_memory.h"

namespace vortanex {

struct Machine;

// Shows screen memory to a person and feeds the keyboard. A presenter holds
// no program state; the program never waits on it except for keys. All
// calls come from the program's thread.
class Presenter {
 public:
  virtual ~Presenter() = default;

  virtual const char* name() const = 0;
  // The display's state when the program starts (recorded for the end).
  virtual DisplayStartupState startup_state() const { return {}; }
  // Whether the display can show the 640 x 480, 16-colour picture.
  virtual bool supports_graphics() const { return true; }
  // Whether somebody sees the screen (the pace and the hold are for them).
  virtual bool shows_screen() const { return true; }
  // Whether a standard stream that is /dev/null counts as the console.
  virtual bool null_device_is_console() const { return false; }

  // Called often while the program computes (every few hundred program
  // lines): take waiting input into the keyboard, and redraw when the
  // presenter's own pacing says so. Must be cheap when nothing is due.
  virtual void service(Machine& machine) = 0;
  // The program waits for a key: bring the picture up to date at once, then
  // block until input may have arrived or the timeout has passed.
  virtual void wait_for_input(Machine& machine, std::chrono::milliseconds timeout) = 0;
  // The program is ahead of its pace (Machine::pace): take input and redraw
  // as service does, then sleep until `until`, or less when input arrives.
  virtual void rest(Machine& machine, std::chrono::steady_clock::time_point until) {
    service(machine);
    std::this_thread::sleep_until(until);
  }
  // The run has ended and Machine::last_screen asks to keep its last
  // screen in view: show it as it stands; where the display waits for a key
  // (the window, or the terminal when it is held), wait for one, which the
  // program never sees. Returns early when a terminating signal arrives or
  // the display is gone. A display nobody looks at does nothing.
  virtual void hold(Machine&) {}
  // The bell byte reached the display.
  virtual void bell(Machine& machine) = 0;
  // The process is about to stop (job control): give the display back as
  // at the end, so that it can be taken over again.
  virtual void suspend(Machine&) {}
  // The process was continued, after suspend or after a stop it could not
  // see coming: take the display over again and redraw everything.
  virtual void resume(Machine&) {}
  // Give the display back as it was found (end of the run, every kind).
  // Called once; must also be safe to call when nothing was taken over.
  virtual void give_back(Machine& machine) = 0;
};

}  // namespace vortanex
