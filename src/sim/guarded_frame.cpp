#include "sim/guarded_frame.h"

#include "console/graphics.h"
#include "numeric/arithmetic_choice.h"
#include "runtime/runtime.h"
#include "sim/orbit_plotter.h"

#if VORTANEX_HAS_X87
#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "numeric/all_finite.h"
#include "runtime/guarded_run.h"
#include "sim/program_lines.h"
#include "sim/step_lines.h"

namespace vortanex {
namespace {

using Extended = long double;

// The viewport every dot sets: the whole screen.
constexpr std::int16_t VIEW_RIGHT = PIXEL_WIDTH - 1;
constexpr std::int16_t VIEW_BOTTOM = PIXEL_HEIGHT - 1;

struct Dot {
  std::int16_t x, y;
  std::uint8_t colour;
};

// What a frame leaves when it is made final.
struct PlainFrame {
  Real reference_x = 0, reference_y = 0;
  Real field_left = 0, field_right = 0, field_bottom = 0, field_top = 0;
  int drawn = 0;  // dots inside the plotting bound
  std::uint8_t last_colour = 0;
  int visible = 0;  // of those, dots inside the viewport
  std::array<Dot, MAX_STARS> dots{};
};

// The pixel coordinate of a mapped point as plot_point takes it: the nearest
// integer, which must be a 32-bit one, then its low 16 bits.
bool pixel_coordinate(Extended mapped, std::int16_t& coordinate) {
  const std::int64_t rounded = x87::nearest_integer(mapped);
  if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
    return false;
  }
  coordinate = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(rounded)));
  return true;
}

// The frame's dots, worked out as plot_frame's statements and the drawing
// operations work them out, with nothing written. False where they fault.
bool plain_frame(const StarTable& t, int passes, PlainFrame& f) {
  if (passes == 0) return true;
  f.reference_x = t.x[0];
  f.reference_y = t.y[0];
  f.field_left = static_cast<Real>(Extended{f.reference_x} - FIELD_HALF_WIDTH);
  f.field_right = static_cast<Real>(Extended{f.reference_x} + FIELD_HALF_WIDTH);
  f.field_bottom = static_cast<Real>(Extended{f.reference_y} - FIELD_HALF_HEIGHT);
  f.field_top = static_cast<Real>(Extended{f.reference_y} + FIELD_HALF_HEIGHT);
  // The world window of every dot, as set_world_window keeps it.
  double left = f.field_left, right = f.field_right, bottom = f.field_bottom, top = f.field_top;
  const bool collapsed = left == right || bottom == top;
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
  double scale_x = 0, scale_y = 0;
  if (!collapsed) {
    scale_x = static_cast<double>(Extended{static_cast<double>(VIEW_RIGHT)} / (Extended{right} - Extended{left}));
    scale_y = static_cast<double>(Extended{static_cast<double>(VIEW_BOTTOM)} / (Extended{top} - Extended{bottom}));
  }
  for (int i = 0; i < passes; ++i) {
    const Real x = t.x[i];
    const Real y = t.y[i];
    if (x > PLOT_BOUND || y > PLOT_BOUND || x < -PLOT_BOUND || y < -PLOT_BOUND) continue;
    if (collapsed) return false;  // the window of this dot: "Illegal function call"
    ++f.drawn;
    f.last_colour = static_cast<std::uint8_t>(i + 1);
    std::int16_t px;
    std::int16_t py;
    if (!pixel_coordinate((Extended{x} - Extended{left}) * Extended{scale_x}, px) ||
        !pixel_coordinate((Extended{y} - Extended{top}) * Extended{scale_y}, py)) {
      return false;  // "Overflow"
    }
    py = static_cast<std::int16_t>(static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(py)));
    if (px < 0 || px > VIEW_RIGHT || py < 0 || py > VIEW_BOTTOM) continue;
    f.dots[static_cast<std::size_t>(f.visible++)] = {px, py, f.last_colour};
  }
  return true;
}

bool frame_may_run_plain(const Runtime& runtime, const ProgramState& program) {
  return runtime.numeric.arithmetic == Arithmetic::hardware && program.run.n < Real{16} &&
         has_pending_call(runtime.subroutines) && line_starts_may_wait(runtime) &&
         runtime.machine.screen.is_graphics() && !runtime.console.mode_pending && !runtime.console.scroll_pending &&
         all_finite(program.stars.x) && all_finite(program.stars.y);
}

// The frame made final: the pixels, then what the drawing operations and
// the plotter's statements leave.
void commit_frame(Runtime& runtime, ProgramState& program, int passes, const PlainFrame& f) {
  PlotterWork& w = program.plotter;
  w.i = static_cast<Real>(passes + 1);
  if (passes > 0) {
    w.plot_x = program.stars.x[static_cast<std::size_t>(passes - 1)];
    w.plot_y = program.stars.y[static_cast<std::size_t>(passes - 1)];
    w.reference_x = f.reference_x;
    w.reference_y = f.reference_y;
    w.field_left = f.field_left;
    w.field_right = f.field_right;
    w.field_bottom = f.field_bottom;
    w.field_top = f.field_top;
  }
  if (f.drawn > 0) {
    w.dot_colour = static_cast<Real>(f.last_colour);
    // The drawing operations' own state as the last dot leaves it, from the
    // operations themselves: the plain pass found the window sound, so
    // neither can fault here.
    set_viewport<ExtendedReal>(runtime, 0, 0, VIEW_RIGHT, VIEW_BOTTOM);
    set_world_window<ExtendedReal>(runtime, w.field_left, w.field_bottom, w.field_right, w.field_top);
    runtime.graphics.drawing_color = f.last_colour;
    ScreenMemory& screen = runtime.machine.screen;
    for (int k = 0; k < f.visible; ++k) {
      const Dot& dot = f.dots[static_cast<std::size_t>(k)];
      screen.pixel(dot.x, dot.y) = dot.colour;
      screen.touch();
    }
  }
  runtime.run.current_statement = position_of(Statement::plot_return);
  --runtime.subroutines.nesting;
}

}  // namespace

void guarded_plot_frame(Runtime& runtime, ProgramState& program) {
  if (runtime.checked_only || !frame_may_run_plain(runtime, program)) {
    plot_frame(runtime, program);
    return;
  }
  const int passes = counting_passes(program.run.n);
  PlainFrame frame;
  run_guarded(
      runtime, runtime.guarded_frames, [&] { return plain_frame(program.stars, passes, frame); },
      [&] {
        commit_frame(runtime, program, passes, frame);
        return frame_lines(passes, frame.drawn);
      },
      [&] { plot_frame<ExtendedReal>(runtime, program); });
}

}  // namespace vortanex

#else

namespace vortanex {
void guarded_plot_frame(Runtime& runtime, ProgramState& program) { plot_frame(runtime, program); }
}  // namespace vortanex

#endif
