// The certified step of every arithmetic of the host, in each lane width.
// Compiled without errno for the square root, so that the compiler can put
// the pairs into vector lanes (CMakeLists.txt).
#include "sim/certified_step.h"

#include "numeric/arithmetic_choice.h"
#include "sim/certified_step_entry.h"

namespace vortanex {
namespace {

// The step is forced inline, so each of these wrappers holds its own copy, compiled for the
// wrapper's instruction set. At the baseline set a vector holds two doubles, so a row of 16 stars
// takes eight vectors.
template <typename Exact>
[[gnu::noinline]] StepEnd two_lanes(StarTable& table, Real accel_before, int passes, Real dt,
                                    certified::Statements<Exact>& statements) {
  return certified::step(table, accel_before, passes, dt, statements);
}

#if defined(__x86_64__)
// Four doubles to a vector: a row of 16 takes four. Kept out of line so that no AVX2 instruction
// lands in the caller, which must also run on processors without it.
template <typename Exact>
[[gnu::noinline, gnu::target("avx2")]] StepEnd four_lanes(StarTable& table, Real accel_before, int passes, Real dt,
                                                          certified::Statements<Exact>& statements) {
  return certified::step(table, accel_before, passes, dt, statements);
}

template <typename Exact>
[[gnu::noinline, gnu::target("avx512f,avx512dq,avx512vl,avx512bw")]] StepEnd eight_lanes(
    StarTable& table, Real accel_before, int passes, Real dt, certified::Statements<Exact>& statements) {
  return certified::step(table, accel_before, passes, dt, statements);
}
#endif

}  // namespace

// Runs one step at the chosen width. The processor is not tested here: `lanes` must name a width
// it supports, or the wrapper stops on an illegal instruction.
template <typename Exact>
StepEnd certified_table_step(StarTable& table, Real accel_before, int passes, Real dt, VectorLanes lanes,
                             std::uint32_t& exact) {
  certified::Statements<Exact> statements;
#if defined(__x86_64__)
  StepEnd end;
  switch (lanes) {
    case VectorLanes::eight:
      end = eight_lanes(table, accel_before, passes, dt, statements);
      break;
    case VectorLanes::four:
      end = four_lanes(table, accel_before, passes, dt, statements);
      break;
    case VectorLanes::two:
      end = two_lanes(table, accel_before, passes, dt, statements);
      break;
  }
#else
  (void)lanes;
  const StepEnd end = two_lanes(table, accel_before, passes, dt, statements);
#endif
  // Reached only when no statement faulted; a run-time error leaves the caller's `exact` as it
  // was.
  exact = statements.exact;
  return end;
}

// The template's body is visible only here, so other sources can link only to the arithmetics
// instantiated below.
#define VORTANEX_INSTANTIATE(Number)                                                              \
  template StepEnd certified_table_step<Number>(StarTable&, Real, int, Real, VectorLanes, \
                                                std::uint32_t&);
VORTANEX_FOR_EACH_NUMBER(VORTANEX_INSTANTIATE)
#undef VORTANEX_INSTANTIATE

}  // namespace vortanex
