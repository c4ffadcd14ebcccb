#pragma once
// The program's lines in code order. Each program line starts with
// begin_line and its statement number; the number is the failing position
// of any operation in that line, and the offset in a report's address.
// Code order: the driver with the integration step written inline, then
// plot_frame, compute_separation, accumulate_acceleration, then the end of
// the run.
#include <array>
#include <cstdint>

#include <string_view>

#include "numeric/runtime_error.h"
#include "runtime/line_check.h"
#include "runtime/program_record.h"

namespace vortanex {

enum class Statement : CodePosition {
  before_program = 0,
  // Text screen set-up.
  setup_screen = 1,      // screen mode 0, width 80, colour 15 on 0
  define_f10,            // F10 = "QUIT,0" + CR
  title,                 // cls, colour 17, the title, colour 15
  // Run parameters.
  input_dt,
  zero_time,
  input_run_length,
  clear_after_parameters,
  // Star entry.
  entry_loop_head,
  print_quit_hint,
  input_coordinates,
  test_quit,
  convert_coordinates,
  input_velocity,
  input_mass,
  entry_loop_next,
  // Line 160: star count, hand-over to graphics, first frame.
  star_count,            // n = i - 1, cls, screen 12
  first_frame_call,
  // Line 180: the velocity phase, the first line of every pass.
  velocity_loop_head,
  pair_loop_head,
  separation_call,
  acceleration_test_call,
  // Line 220: the rest of the step, the frame, the time advance, the test.
  clear_coincident,
  pair_loop_next,
  update_vx,
  update_vy,
  velocity_loop_next,
  position_loop_head,
  update_x,
  clear_ax,
  update_y,
  clear_ay,
  position_loop_next,
  frame_call,
  advance_time,
  stop_test,
  run_loop_jump,
  // Line 370: plot_frame.
  plot_loop_head,
  take_plot_x,
  take_plot_y,
  test_reference_star,
  take_reference_x,
  take_reference_y,
  set_field_left,
  set_field_right,
  set_field_bottom,
  set_field_top,
  test_plot_bound,
  set_dot_colour,
  plot_viewport,
  plot_window,
  plot_dot,
  // Line 430.
  plot_loop_next,
  plot_return,
  // Line 450: compute_separation.
  separation_dx,
  separation_dy,
  separation_r,
  separation_test,
  separation_return,
  // Line 510: accumulate_acceleration.
  acceleration_accel,
  acceleration_ax,
  acceleration_ay,
  acceleration_return,
  // Line 990: the end of the run.
  done_message,          // locate, "DONE ", bell
  program_end,
};

constexpr CodePosition position_of(Statement s) { return static_cast<CodePosition>(s); }

// In its stored order (no particular order).
inline constexpr std::array<LineTableEntry, 8> LINE_TABLE{{
    {position_of(Statement::star_count), 160},
    {position_of(Statement::plot_loop_head), 370},
    {position_of(Statement::velocity_loop_head), 180},
    {position_of(Statement::separation_dx), 450},
    {position_of(Statement::clear_coincident), 220},
    {position_of(Statement::acceleration_accel), 510},
    {position_of(Statement::done_message), 990},
    {position_of(Statement::plot_loop_next), 430},
}};

// The fixed segment printed in a report's address, and the module name.
inline constexpr std::uint16_t CODE_SEGMENT = 0x1000;
inline constexpr std::string_view MODULE_NAME = "VORTANEX";

// Every program line starts here (see begin_line).
[[gnu::always_inline]] inline void begin_line(Runtime& runtime, Statement statement) {
  begin_line(runtime, position_of(statement));
}

}  // namespace vortanex
