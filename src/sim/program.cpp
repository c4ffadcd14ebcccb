/*
 * Drives one run from the opening dialogue to the closing message on a single arithmetic.
 * run_program picks the number type once, and the phases that compute are templates on it. They
 * hand data on through ProgramState: star entry leaves its counter in p.i, the hand-over turns it
 * into the star count n, and the run loop steps and draws those stars until the time passes the
 * run length. Program lines open with begin_line before their work, so a fault is placed at the
 * statement that raised it.
 */
#include "sim/program.h"

#include <variant>

#include "console/line_input/line_input.h"
#include "numeric/arithmetic_choice.h"
#include "numeric/certified_store.h"
#include "numeric/number_scan.h"
#include "console/screen_modes.h"
#include "console/teletype.h"
#include "console/text_console.h"
#include "console/text_helpers.h"
#include "runtime/line_check.h"
#include "sim/program_lines.h"
#include "runtime/runtime.h"
#include "runtime/subroutines.h"
#include "sim/gravity_integrator.h"
#include "sim/guarded_frame.h"
#include "sim/guarded_step.h"
#include "sim/orbit_plotter.h"

namespace vortanex {
namespace {

// The kinds fix what each value of the reply holds, in the same order, so a caller must read it
// with the matching std::get; another type throws std::bad_variant_access.
std::vector<FieldValue> ask(Runtime& runtime, const char* prompt, std::vector<FieldKind> fields) {
  return input_fields(runtime, InputRequest{prompt, true, true, std::move(fields)});
}

// A reply's real field, stored by the store rule (exact: it is a Real already).
template <typename Number>
Real real_field(const std::vector<FieldValue>& reply, std::size_t index) {
  return round_to_real(Number(std::get<Real>(reply[index])));
}

void set_up_text_screen(Runtime& runtime) {
  begin_line(runtime, Statement::setup_screen);
  set_screen_mode(runtime, 0);
  set_text_width(runtime, 80, std::nullopt);
  set_color(runtime, 15, 0);
  begin_line(runtime, Statement::define_f10);
  // The key types a whole reply: the comma fills both fields of the coordinate question and the
  // carriage return (13) ends the line, so F10 alone leaves QUIT as the x text.
  define_soft_key(runtime, 10, concat_text("QUIT,0", char_to_text(13)));
  begin_line(runtime, Statement::title);
  clear_screen(runtime);
  set_color(runtime, 17, std::nullopt);
  print_text(runtime, "The Z Axis is Disabled!!!", true);
  set_color(runtime, 15, std::nullopt);
}

template <typename Number>
void ask_run_parameters(Runtime& runtime, ProgramState& program) {
  RunParameters& run = program.run;
  begin_line(runtime, Statement::input_dt);
  run.dt = real_field<Number>(ask(runtime, "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ", {FieldKind::real}), 0);
  begin_line(runtime, Statement::zero_time);
  run.t = Real{0};
  begin_line(runtime, Statement::input_run_length);
  run.run_length = real_field<Number>(ask(runtime, "LENGTH OF RUN IN EARTH YEARS ", {FieldKind::real}), 0);
  begin_line(runtime, Statement::clear_after_parameters);
  clear_screen(runtime);
}

// Stars 1, 2, ... until MAX_STARS are entered or the position reply is QUIT; leaves
// the counter at the first star not entered.
template <typename Number>
void enter_stars(Runtime& runtime, ProgramState& program) {
  ProgramState& p = program;
  const StarArrays& a = p.arrays;

  begin_line(runtime, Statement::entry_loop_head);
  p.i = Real{1};
  // The counter is a Real and serves as the arrays' subscript, from 1. It is advanced after the
  // last allowed star too, so a full table leaves MAX_STARS + 1, which still means the first star
  // not entered.
  while (!passed_limit(p.i, Real{MAX_STARS})) {
    begin_line(runtime, Statement::print_quit_hint);
    print_text(runtime, "TO QUIT PRESS KEY F10 - ", false);
    begin_line(runtime, Statement::input_coordinates);
    {
      auto reply = ask(runtime, "ENTER STAR COORDINATES X,Y", {FieldKind::text, FieldKind::text});
      p.coordinate_x = std::get<Text>(std::move(reply[0]));
      p.coordinate_y = std::get<Text>(std::move(reply[1]));
    }
    begin_line(runtime, Statement::test_quit);
    // Leaves before anything is converted or counted: QUIT at the third star keeps p.i at 3 and
    // writes no element of star 3.
    if (compare_text(p.coordinate_x, "QUIT") == Ordering::equal) return;
    begin_line(runtime, Statement::convert_coordinates);
    // The position texts are converted leniently, so that QUIT can be told apart.
    element_address(a.x, real_to_integer(p.i)) = 
        round_to_real(Number(parse_number(p.coordinate_x, runtime.numeric.arithmetic)));
    // The right side of an assignment is evaluated first, so a fault in converting the text comes
    // before any fault of the subscript. By now x is already stored.
    element_address(a.y, real_to_integer(p.i)) = 
        round_to_real(Number(parse_number(p.coordinate_y, runtime.numeric.arithmetic)));
    begin_line(runtime, Statement::input_velocity);
    {
      const auto reply = ask(runtime, "VELOCITY IN A.U. PER YEAR - ENTER STAR VELOCITY X,Y",
                             {FieldKind::real, FieldKind::real});
      // One reply carries both components, so neither is stored until the whole answer is in.
      element_address(a.vx, real_to_integer(p.i)) = real_field<Number>(reply, 0);
      element_address(a.vy, real_to_integer(p.i)) = real_field<Number>(reply, 1);
    }
    begin_line(runtime, Statement::input_mass);
    element_address(a.m, real_to_integer(p.i)) =
        real_field<Number>(ask(runtime, "MASS OF STAR - SOLAR MASS = ONE", {FieldKind::real}), 0);
    begin_line(runtime, Statement::entry_loop_next);
    // Added in Number and rounded on storing. Whole numbers this small are exact in a Real, so the
    // subscript taken from p.i is exact too.
    p.i = round_to_real(Number(p.i) + Real{1});
  }
}

template <typename Number>
void hand_over_to_graphics(Runtime& runtime, ProgramState& program, const RunHooks& hooks) {
  ProgramState& p = program;
  begin_line(runtime, Statement::star_count);
  // The counter stands one past the last star entered: QUIT at the third star gives 3 - 1 = 2, and
  // QUIT at the first gives 0.
  p.run.n = round_to_real(Number(p.i) - Real{1});
  // Called while the dialogue is still on the screen, with n and the star table complete.
  if (hooks.after_dialogue) hooks.after_dialogue();
  clear_screen(runtime);
  set_screen_mode(runtime, 12);
  begin_line(runtime, Statement::first_frame_call);
  // Leaves the return position the frame needs, so it must come before the frame. The position is
  // that of the statement after the call, here the first line of the step.
  call_subroutine(runtime, position_of(Statement::velocity_loop_head));
  guarded_plot_frame(runtime, program);
}

// Step, frame, time advance, until the time passes the run length: at
// least one step, since the test comes after it.
template <typename Number>
void run_loop(Runtime& runtime, ProgramState& program, const RunHooks& hooks) {
  RunParameters& run = program.run;
  for (std::uint64_t pass = 1;; ++pass) {
    // No begin_line here: the step starts its own lines. The starting positions were already drawn
    // by the hand-over, so the loop begins with a step and not a frame.
    guarded_advance_step(runtime, program);
    begin_line(runtime, Statement::frame_call);
    call_subroutine(runtime, position_of(Statement::advance_time));
    guarded_plot_frame(runtime, program);
    begin_line(runtime, Statement::advance_time);
    // One operation on two Reals: a float addition stores it on every
    // arithmetic (an overflow raises from the exact statement).
    run.t = stored_sum<Number>(run.t, run.dt);
    // Sees the advanced time, and is called for the final pass too, since the stop test comes
    // after it.
    if (hooks.after_pass) hooks.after_pass(pass);
    begin_line(runtime, Statement::stop_test);
    if (passed_limit(run.t, run.run_length)) return;
    begin_line(runtime, Statement::run_loop_jump);
  }
}

void finish_run(Runtime& runtime) {
  begin_line(runtime, Statement::done_message);
  locate_cursor(runtime, 25, 1, 0);
  print_text(runtime, "DONE ", false);
  sound_bell(runtime);
  begin_line(runtime, Statement::program_end);
}

// The main line on one arithmetic.
template <typename Number>
void run_program_on(Runtime& runtime, ProgramState& program, const RunHooks& hooks) {
  // The order is binding: the hand-over takes n from the counter star entry leaves, and the loop
  // needs that n and the graphics mode set with it.
  set_up_text_screen(runtime);
  ask_run_parameters<Number>(runtime, program);
  enter_stars<Number>(runtime, program);
  hand_over_to_graphics<Number>(runtime, program, hooks);
  run_loop<Number>(runtime, program, hooks);
  finish_run(runtime);
}

}  // namespace

// The arithmetic was chosen at start-up: from here on, every computation of
// the run is the instance written for it.
void run_program(Runtime& runtime, ProgramState& program, const RunHooks& hooks) {
  on_arithmetic(runtime.numeric.arithmetic,
                [&]<typename Number>() { run_program_on<Number>(runtime, program, hooks); });
}

ProgramRecord program_record(Runtime& runtime, ProgramState& program, const RunHooks& hooks) {
  ProgramRecord record;
  // Building the record runs nothing. The captures refer to the caller's own objects, not to this
  // function's parameters, so they stay valid after the return for as long as those objects live.
  record.entry_point = [&runtime, &program, &hooks] { run_program(runtime, program, hooks); };
  record.line_table = LINE_TABLE;
  record.module_name = MODULE_NAME;
  record.code_segment = CODE_SEGMENT;
  return record;
}

}  // namespace vortanex
