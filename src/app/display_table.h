#pragma once
// The displays this program knows, one row each: the command line, --help,
// the manual page and the shell completion take their names from here.
#include <span>
#include <string_view>
#include <vector>

#include "app/presenter_choice.h"

namespace vortanex {

// In the order --help lists them; the automatic choice prefers the later
// ones, and the first is always usable.
std::span<const Display> built_in_displays();

// The names --display takes, in the table's order.
std::vector<std::string_view> display_names();

}  // namespace vortanex
