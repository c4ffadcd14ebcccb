#pragma once
// The controlling terminal as the presenter holds it: opened, switched to
// raw input and the alternate screen, and given back exactly once, also
// when the process dies of a crash signal.
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>

#include "platform/terminal/screen_composer.h"

namespace vortanex {

// How long a write waits for a terminal that takes no more bytes.
struct WriteWait;

class TerminalSession {
 public:
  // Opens /dev/tty; `fd` >= 0 uses that descriptor instead (tests).
  explicit TerminalSession(int fd = -1);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Raw input, no echo, no signals from keys, writes that do not block;
  // remembers the settings found.
  bool enter_raw_mode();
  // Sends the take-over sequence; `restore` is what undoes it (sent by
  // give_back and by the crash handlers).
  void take_over(std::string_view take_over_sequence, std::string restore);
  // Sends more of the take-over, and what undoes it, to be sent first.
  void take_over_more(std::string_view sequence, std::string_view restore_first);
  // Undoes everything, once; the terminal is then as it was found.
  // `epilogue` is written on the main screen just before the settings are
  // put back (so its line ends are exactly the bytes given). When an end
  // is requested, a terminal that takes no bytes is waited for a second at
  // most; its settings are put back all the same.
  void give_back(std::string_view epilogue = {});
  bool taken_over() const { return taken_; }
  // For a stop: the terminal as it was found, as give_back leaves it, but
  // to be taken over again by resume.
  void suspend();
  // After a continue: raw mode and the take-over sequences again, with
  // the settings found now saved (after a suspend); after a stop that
  // nobody saw, raw mode and autowrap off again only.
  void resume();

  // Writes everything: what is still queued, then `bytes`, waiting for
  // the terminal; it stops waiting when an end is requested (see
  // platform/end_request.h), and what is left stays queued.
  void write_all(std::string_view bytes);
  // Queues bytes and writes as much as the terminal takes now, without
  // waiting: a slow terminal must not hold the running program up.
  void send(std::string_view bytes);
  // Writes more of the queue, without waiting; true while some is left.
  bool busy();
  // Reads what has arrived, waiting at most `timeout` for the first byte.
  std::string read_available(std::chrono::milliseconds timeout);
  // A read found the terminal hung up (or at its end): nothing more will
  // be read.
  bool hung_up() const { return hung_up_; }

  TerminalGeometry geometry() const;
  // A resize arrived since the last call.
  bool take_resize();

 private:
  void arm_crash_restore();
  // The raw settings made from saved_.
  bool apply_raw_mode();
  // The restoring bytes and `epilogue` written, the settings put back.
  void undo(std::string_view epilogue);
  void put_back_settings(bool output_complete);
  // What is queued, then `bytes`; true when all of it was written.
  bool write_out(std::string_view bytes, const WriteWait& wait);

  int fd_ = -1;
  bool owns_fd_ = false;
  bool raw_ = false;
  bool taken_ = false;
  bool hung_up_ = false;
  bool suspended_ = false;
  termios saved_{};
  int saved_flags_ = -1;  // the descriptor's flags before O_NONBLOCK
  std::string take_over_;  // everything take_over and take_over_more sent
  std::string restore_;
  std::string queued_;
};

}  // namespace vortanex
