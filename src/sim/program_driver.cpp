/*
 * Runs the program from dialogue to closing message on one Process, which carries both the program
 * state and the hooks. Sums are formed in ExtendedReal and rounded to a Real when stored. Star
 * entry leaves a counter from which the hand-over derives the star count; the hand-over then
 * switches to graphics and draws the first frame, and the loop repeats step, frame and time
 * advance. The phases must run in the order run_program gives them, since each builds on the state
 * or the screen the earlier ones leave.
 */
#include "sim/program_driver.h"

#include <variant>

#include "console/line_input.h"
#include "numeric/number_scan.h"
#include "console/screen_modes.h"
#include "console/text_console.h"
#include "console/text_helpers.h"
#include "runtime/line_check.h"
#include "runtime/subroutines.h"
#include "sim/gravity_integrator.h"
#include "sim/orbit_plotter.h"

namespace vortanex {
namespace {

// A Real, since the star counter compared with it is one.
constexpr Real ENTRY_LIMIT = 15;  // MAX_STARS, as the program's constant

// Strictly greater, so equality lets both loops go on: star 15 is still asked for, and a time
// equal to the run length still gets another pass.
bool greater(Real a, Real b) { return compare_reals(a, b) == Ordering::greater; }

std::vector<FieldValue> ask(Process& process, const char* prompt, std::vector<FieldKind> fields) {
  return input_fields(process, InputRequest{prompt, true, true, std::move(fields)});
}

// A reply's real field, stored by the store rule (exact: it is a Real already).
Real real_field(const std::vector<FieldValue>& reply, std::size_t index) {
  return round_to_real(ExtendedReal(std::get<Real>(reply[index])));
}

void set_up_text_screen(Process& process) {
  begin_line(process, Statement::setup_screen);
  set_screen_mode(process, 0);
  set_text_width(process, 80, std::nullopt);
  set_color(process, 15, 0);
  begin_line(process, Statement::define_f10);
  // Two fields are asked for with the coordinates, hence the comma and the 0: the reply is
  // complete, and the closing carriage return enters it without another key.
  define_soft_key(process, 10, concat_text("QUIT,0", char_to_text(13)));
  begin_line(process, Statement::title);
  clear_screen(process);
  // This colour is for the title alone; 15 is put back after it, so the questions that follow
  // appear in 15.
  set_color(process, 17, std::nullopt);
  print_text(process, "The Z Axis is Disabled!!!", true);
  set_color(process, 15, std::nullopt);
}

void ask_run_parameters(Process& process) {
  // A reference into the process, so each answer is in the state before the next question is
  // asked.
  RunParameters& run = process.program.run;
  begin_line(process, Statement::input_dt);
  run.dt = real_field(ask(process, "TIME INTERVAL BETWEEN SAMPLES IN EARTH YEARS ", {FieldKind::real}), 0);
  begin_line(process, Statement::zero_time);
  run.t = Real{0};
  begin_line(process, Statement::input_run_length);
  run.run_length = real_field(ask(process, "LENGTH OF RUN IN EARTH YEARS ", {FieldKind::real}), 0);
  begin_line(process, Statement::clear_after_parameters);
  clear_screen(process);
}

// Stars 1, 2, ... until 15 are entered or the position reply is QUIT; leaves
// the counter at the first star not entered.
void enter_stars(Process& process) {
  ProgramState& p = process.program;
  const StarArrays& a = p.arrays;

  begin_line(process, Statement::entry_loop_head);
  p.i = Real{1};
  // Tested before each star: after star 15 the counter becomes 16 and the loop ends, with 16 left
  // for the star count.
  while (!greater(p.i, ENTRY_LIMIT)) {
    begin_line(process, Statement::print_quit_hint);
    print_text(process, "TO QUIT PRESS KEY F10 - ", false);
    begin_line(process, Statement::input_coordinates);
    {
      // Not const, so that the two texts can be moved out of it. They are asked for as text
      // because a number field could not hold QUIT.
      auto reply = ask(process, "ENTER STAR COORDINATES X,Y", {FieldKind::text, FieldKind::text});
      p.coordinate_x = std::get<Text>(std::move(reply[0]));
      p.coordinate_y = std::get<Text>(std::move(reply[1]));
    }
    begin_line(process, Statement::test_quit);
    // Only the x text is tested; the y text that came with it is ignored on leaving.
    if (compare_text(p.coordinate_x, "QUIT") == Ordering::equal) return;
    begin_line(process, Statement::convert_coordinates);
    // The position texts are converted leniently, so that QUIT can be told apart.
    element_address(a.x, real_to_integer(p.i)) = round_to_real(ExtendedReal(parse_number(p.coordinate_x)));
    element_address(a.y, real_to_integer(p.i)) = round_to_real(ExtendedReal(parse_number(p.coordinate_y)));
    begin_line(process, Statement::input_velocity);
    {
      const auto reply = ask(process, "VELOCITY IN A.U. PER YEAR - ENTER STAR VELOCITY X,Y",
                             {FieldKind::real, FieldKind::real});
      // Both values come from a reply already read in full, so the two components are taken from
      // the same answer.
      element_address(a.vx, real_to_integer(p.i)) = real_field(reply, 0);
      element_address(a.vy, real_to_integer(p.i)) = real_field(reply, 1);
    }
    begin_line(process, Statement::input_mass);
    // The question is asked before the element's address is formed, because an assignment
    // evaluates its right side first.
    element_address(a.m, real_to_integer(p.i)) =
        real_field(ask(process, "MASS OF STAR - SOLAR MASS = ONE", {FieldKind::real}), 0);
    begin_line(process, Statement::entry_loop_next);
    p.i = round_to_real(ExtendedReal(p.i) + Real{1});
  }
}

void hand_over_to_graphics(Process& process) {
  ProgramState& p = process.program;
  begin_line(process, Statement::star_count);
  // Undoes the counter's lead of one: a full table gives 16 - 1 = 15, and QUIT at the first star
  // gives 0.
  p.run.n = round_to_real(ExtendedReal(p.i) - Real{1});
  // Runs before the screen is cleared, so the hook still finds the dialogue there, and n is
  // already set.
  if (process.hooks.after_dialogue) process.hooks.after_dialogue(process);
  clear_screen(process);
  set_screen_mode(process, 12);
  begin_line(process, Statement::first_frame_call);
  // The frame is entered as a subroutine: the position to return to, that of the step's first
  // line, is recorded before it runs.
  call_subroutine(process, position_of(Statement::velocity_loop_head));
  plot_frame(process);
}

// Step, frame, time advance, until the time passes the run length: at
// least one step, since the test comes after it.
void run_loop(Process& process) {
  RunParameters& run = process.program.run;
  for (std::uint64_t pass = 1;; ++pass) {
    advance_step(process);
    begin_line(process, Statement::frame_call);
    // Here the frame returns to the time advance, not to the step as the first frame did.
    call_subroutine(process, position_of(Statement::advance_time));
    plot_frame(process);
    begin_line(process, Statement::advance_time);
    // The time is rounded to a Real on every pass, so rounding errors of a dt such as 0.1 add up
    // over a long run and can shift the pass on which it stops.
    run.t = round_to_real(ExtendedReal(run.t) + run.dt);
    if (process.hooks.after_pass) process.hooks.after_pass(process, pass);
    begin_line(process, Statement::stop_test);
    // With dt 0.25 and run length 1, t takes 0.25, 0.5, 0.75, 1 and 1.25: the test fails at 1, and
    // the run ends after five passes.
    if (greater(run.t, run.run_length)) return;
    begin_line(process, Statement::run_loop_jump);
  }
}

void finish_run(Process& process) {
  begin_line(process, Statement::done_message);
  locate_cursor(process, 25, 1, 0);
  print_text(process, "DONE ", false);
  sound_bell(process);
  // No work follows this line; starting it makes the program's end the current statement.
  begin_line(process, Statement::program_end);
}

}  // namespace

void run_program(Process& process) {
  set_up_text_screen(process);
  ask_run_parameters(process);
  enter_stars(process);
  hand_over_to_graphics(process);
  run_loop(process);
  finish_run(process);
}

}  // namespace vortanex
