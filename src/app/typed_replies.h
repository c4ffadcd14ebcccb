#pragma once
// Replies from a file named on the command line (vortanex FILE): its bytes
// are typed ahead on the keyboard, while the keyboard stays the display's,
// so that the break, the pause, the pace keys, the end-of-run prompt and
// the held screen work as in a run typed by hand.
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace vortanex {

// The file's bytes; empty with `error` set when it cannot be read.
std::string read_reply_file(const std::string& path, std::string& error);

// One key per byte, as a redirected standard input gives them: a carriage
// return ends a reply, line feeds are left out (the examples end their
// replies with CR LF).
void type_ahead(Keyboard& keyboard, std::string_view bytes);

}  // namespace vortanex
