#pragma once
// Runs the whole program on a TestProcess and records what the run hooks
// saw: every pass's time, the frame buffer after the last completed pass,
// and the screen just before the display is given back.
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/real.h"
#include "sim/program_lines.h"
#include "support/test_process.h"

namespace vortanex::testing {

using PixelBuffer = std::vector<std::uint8_t>;  // 640 x 480 colour numbers, row 0 first

struct WholeRun {
  int exit_code = -1;
  bool keys_exhausted = false;  // the program waited for a key the script did not have
  bool dialogue_done = false;
  ScreenMemory screen_after_dialogue;  // the text screen once the star count is known
  StarTable stars_after_dialogue;
  std::uint64_t passes = 0;     // completed passes of the run loop
  std::vector<Real> times;      // t after each pass
  PixelBuffer frame_after_last_pass;  // empty when no pass completed
  PixelBuffer final_pixels;           // just before the display was given back
  int final_mode = -1;
  bool given_back = false;
};

// runtime_startup on the process, with the hooks above installed.
WholeRun run_whole_program(TestProcess& test);

// The frame buffer of a screen as a vector.
PixelBuffer pixels_of(const ScreenMemory& screen);

// A report as written to redirected standard output: a line end, the
// message and its location `words` (" in line 510 of " or " in "), the
// module, the address naming the failing statement, a line end.
std::string report_line(const std::string& words, Statement failing);

// Float bits, with -0 written as +0 (how recorded runs write zero).
std::uint32_t recorded_bits(Real value);

}  // namespace vortanex::testing
