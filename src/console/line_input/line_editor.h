#pragma once
// The reply editor: shows the reply from where the cursor stands, takes
// keys (or bytes of a redirected standard input) until Enter, and returns
// the reply.
#include "numeric/text.h"

namespace vortanex {

struct Runtime;

Text edit_reply(Runtime& runtime);

}  // namespace vortanex
