#pragma once
#include "sim/program_state.h"

namespace vortanex {

struct Runtime;

// The frame as the run's main line takes it, on every arithmetic. When a
// guard shows the frame's checks redundant (n below 16, a pending call for
// its return, no special-key event pending, mode 12 on with no screen
// operation pending), its dots are worked out plainly first: the field (one
// float operation per edge), the window (once: every dot of a frame sets
// the same viewport and window; its scales certified in double, or the
// current window's where its spans and widths are the same) and each dot's
// pixel, four stars at a time in vector lanes (two without AVX2),
// certified in double where the mapped offset lies clear of every
// half-integer and exact elsewhere. Only when nothing in that pass would
// have faulted (a field too narrow for a window, a pixel beyond the 32-bit
// range, an overflowing edge) and the n stars' positions are finite are the
// pixels written and the rest of the frame's end state left by
// plot_frame's own statements (frame_loop.h), in a run that takes what the
// plain pass worked out and only the passes that leave something; its
// line starts, counted by that run, are accounted at its end. Otherwise
// plot_frame runs, from the untouched state, and gives the fault with
// exactly its pixels. A frame that fails the guard is plot_frame.
// runtime.guarded_frames counts the plain and the replayed frames.
void guarded_plot_frame(Runtime& runtime, ProgramState& program);

}  // namespace vortanex
