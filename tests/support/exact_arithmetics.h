#pragma once
// The arithmetics that must give the recorded results bit for bit: the x87
// unit where the host has one, and the x87-exact software everywhere.
#include <vector>

#include "numeric/floating_point.h"

namespace vortanex::testing {

inline std::vector<Arithmetic> exact_arithmetics() {
  if (VORTANEX_HAS_X87) return {Arithmetic::hardware, Arithmetic::software};
  return {Arithmetic::software};
}

// Every width of vector lanes this processor has, narrowest first: the
// certified step must give the same bits in each.
inline std::vector<VectorLanes> lane_widths() {
  std::vector<VectorLanes> widths;
  for (const VectorLanes lanes : {VectorLanes::two, VectorLanes::four, VectorLanes::eight}) {
    if (lanes <= widest_vector_lanes()) widths.push_back(lanes);
  }
  return widths;
}

inline const char* arithmetic_name(Arithmetic arithmetic) {
  switch (arithmetic) {
    case Arithmetic::hardware: return "x87_unit";
    case Arithmetic::software: return "x87_exact_software";
    case Arithmetic::no87: return "no87";
  }
  return "unknown";
}

}  // namespace vortanex::testing
