#pragma once
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/presenter.h"
#include "platform/printer.h"
#include "platform/run_pace.h"
#include "platform/run_progress.h"
#include "platform/screen_memory.h"
#include "platform/standard_streams.h"

namespace vortanex {

// The small virtual PC that the program runs on: its video memory, its
// keyboard, the standard streams, the printer and the environment, and the
// presenter that shows them. One instance for the whole run.
struct Machine {
  ScreenMemory screen;
  Keyboard keyboard;
  StandardStreams streams;
  Printer printer;
  Environment environment;
  std::unique_ptr<Presenter> presenter;

  // Program lines until the presenter next has control (see begin_line).
  static constexpr std::uint32_t LINES_PER_SERVICE = 256;
  std::uint32_t lines_until_service = LINES_PER_SERVICE;
  // The program lines run so far, for what keeps time in lines rather than
  // on the clock (the recording's frames): counted a countdown at a time,
  // when the service takes it up again, so a line start pays nothing.
  std::uint64_t lines_before_countdown = 0;
  std::uint32_t countdown_lines = LINES_PER_SERVICE;  // what the countdown started from
  std::uint64_t lines_run() const { return lines_before_countdown + countdown_lines - lines_until_service; }
  // A terminating signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) that arrived:
  // set by the signal handler, acted on by the program thread, which then
  // runs the whole give-back sequence.
  std::atomic<int> pending_signal{0};
  static_assert(std::atomic<int>::is_always_lock_free, "a signal handler sets it");
  // The display is gone (its terminal hung up, the window's connection
  // was lost): the run ends as a SIGHUP ends it, unless another end is
  // already requested.
  void end_as_hang_up() {
    int none = 0;
    pending_signal.compare_exchange_strong(none, SIGHUP, std::memory_order_acq_rel);
  }

  // The program reads keys as typed text (a reply, the end-of-run prompt):
  // a presenter passes Ctrl+C on as the character then, and as the break
  // while the program computes.
  bool typing_reply = false;
  // Set at the end of the run when its report stands on the screen: the
  // text row (0-based) that holds it, for a display that keeps it in view
  // once the screen is given back.
  std::optional<int> report_row;

  // Written by the layers above for the displays (a presenter reads them,
  // and its pace keys change the pace): how fast the program may run, how
  // far the run has got, and what becomes of the last screen at the end.
  RunPace pace;
  RunProgress progress;
  // given_back: the display is given back as it was found (--no-hold).
  // kept: the end stays in view: the window waits for a key or its close
  // button, the terminal leaves the last screen on its normal screen.
  // held: the terminal, too, waits for a key first (--hold).
  enum class LastScreen : std::uint8_t { given_back, kept, held };
  LastScreen last_screen = LastScreen::given_back;
};

}  // namespace vortanex
