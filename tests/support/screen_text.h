#pragma once
// The text screen read back as characters.
#include <string>

#include "platform/screen_memory.h"

namespace vortanex::testing {

// Row r (1-based) of the text screen, every column of it.
std::string row_characters(const ScreenMemory& screen, int r);
// The same without trailing blanks.
std::string text_row(const ScreenMemory& screen, int r);

}  // namespace vortanex::testing
