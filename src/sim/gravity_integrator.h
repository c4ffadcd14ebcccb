#pragma once

namespace vortanex {

struct Process;

// One semi-implicit Euler step of every star: the velocity phase
// (compute_separation, then accumulate_acceleration, per pair), then the
// position phase. Every store rounds to Real; every access is bounds-tested.
void advance_step(Process& process);
void compute_separation(Process& process);
void accumulate_acceleration(Process& process);

}  // namespace vortanex
