/*
 * Drives one complete run through runtime_startup and collects what it did. The hooks write into
 * one WholeRun by reference as the run proceeds, so they are installed before the start. The other
 * functions turn pixels, error reports and floats into forms that compare directly.
 */
#include "support/whole_run.h"

#include <bit>
#include <cstdio>

#include "runtime/startup.h"

namespace vortanex::testing {

PixelBuffer pixels_of(const ScreenMemory& screen) {
  return PixelBuffer(screen.pixels.begin(), screen.pixels.end());
}

std::string report_line(const std::string& words, Statement failing) {
  char address[16];
  std::snprintf(address, sizeof address, "1000:%04X", unsigned{position_of(failing)});
  return "\r\n" + words + "module VORTANEX at address " + address + "\r\n";
}

std::uint32_t recorded_bits(Real value) {
  // -0 == 0 holds, so 0x80000000 becomes 0; a NaN compares unequal and keeps its bits.
  return value == Real{0} ? 0u : std::bit_cast<std::uint32_t>(value);
}

WholeRun run_whole_program(TestProcess& test) {
  WholeRun run;
  Process& process = *test;
  process.hooks.after_dialogue = [&run, &p = process] {
    run.dialogue_done = true;
    run.screen_after_dialogue = p.machine.screen;
    run.stars_after_dialogue = p.program.stars;
  };
  process.hooks.after_pass = [&run, &p = process](std::uint64_t pass) {
    run.passes = pass;
    run.times.push_back(p.program.run.t);
    const auto& pixels = p.machine.screen.pixels;
    run.frame_after_last_pass.assign(pixels.begin(), pixels.end());
  };
  process.hooks.before_display_given_back = [&run, &p = process] {
    run.given_back = true;
    run.final_mode = p.machine.screen.mode;
    run.final_pixels = pixels_of(p.machine.screen);
  };
  try {
    run.exit_code = runtime_startup(process);
  } catch (const KeysExhausted&) {
    // What the hooks recorded up to here is kept, and exit_code stays -1.
    run.keys_exhausted = true;
  }
  return run;
}

}  // namespace vortanex::testing
