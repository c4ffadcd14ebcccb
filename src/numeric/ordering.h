#pragma once

namespace vortanex {

// How the left value of a comparison stands to the right one.
enum class Ordering { less, equal, greater };

}  // namespace vortanex
