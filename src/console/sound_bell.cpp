#include "console/text_console.h"

namespace vortanex {

// The bell byte goes through direct console output, so that the display
// (or whatever standard output is) sounds it; the screen does not change.
void sound_bell(Runtime& runtime) { direct_console_output(runtime, std::uint8_t{7}); }

}  // namespace vortanex
