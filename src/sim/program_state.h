#pragma once
#include "numeric/text.h"
#include "numeric/real.h"
#include "sim/star_table.h"

namespace vortanex {

// Time step, run length and simulated time in years; the star count.
struct RunParameters {
  Real dt = 0;
  Real run_length = 0;
  Real t = 0;
  Real n = 0;
};

// The integrator's working variables.
struct IntegratorWork {
  Real i = 0, j = 0;  // loop counters
  Real dx = 0, dy = 0, r = 0, accel = 0;
  Real coincident = 0;
};

// The plotter's working variables.
struct PlotterWork {
  Real i = 0;
  Real plot_x = 0, plot_y = 0;
  Real reference_x = 0, reference_y = 0;
  Real field_left = 0, field_right = 0, field_bottom = 0, field_top = 0;
  Real dot_colour = 0;
};

// Every variable of the program, all zero (texts empty) at start.
struct ProgramState {
  StarTable stars;
  StarArrays arrays{stars};
  RunParameters run;
  Real i = 0;  // star counter of the entry loop
  Text coordinate_x, coordinate_y;
  IntegratorWork integrator;
  PlotterWork plotter;

  ProgramState() = default;
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;
};

}  // namespace vortanex
