#pragma once
#include "app/process.h"
#include "platform/stream_kind.h"

namespace vortanex {

// Connects the machine's standard streams to the process's own (descriptors
// 0 and 1): each is the console when it is a terminal, or /dev/null where
// the presenter counts that as its console. A terminal on standard input
// has its own Ctrl+C handling, which the run switches off while it owns the
// console.
void connect_standard_streams(Process& process, StreamKind input, StreamKind output);

}  // namespace vortanex
