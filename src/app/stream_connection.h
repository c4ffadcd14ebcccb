#pragma once
#include "app/process.h"
#include "platform/stream_kind.h"

namespace vortanex {

// First thing in the process: a descriptor 0 to 2 that the parent left
// closed would be taken by the first file the run opens (the trace), and
// the dialogue would land there; each gets /dev/null instead.
void open_missing_standard_descriptors();

// A reader that went away (a closed pipe) and a file-size limit make the
// write fail, and the failure is reported as such: they do not end the
// process.
void ignore_write_signals();

// Connects the machine's standard streams to the process's own (descriptors
// 0 and 1): each is the console when it is a terminal, or /dev/null where
// the presenter counts that as its console. A terminal on standard input
// has its own Ctrl+C handling, which the run switches off while it owns the
// console.
void connect_standard_streams(Process& process, StreamKind input, StreamKind output);

}  // namespace vortanex
