#include "sim/guarded_frame.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "console/graphics.h"
#include "numeric/arithmetic_choice.h"
#include "runtime/runtime.h"
#include "sim/orbit_plotter.h"
#include "numeric/all_finite.h"
#include "numeric/certified_store.h"
#include "runtime/replayed_run.h"
#include "sim/program_lines.h"
#include "sim/step_lines.h"

namespace vortanex {
namespace {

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

// A field edge, reference +- half its size: one operation on two Reals, so
// one float operation stores it on every arithmetic (certified_store.h); an
// overflow raises from the exact statement.
template <typename Number>
Real field_edge(Real reference, Real offset) {
  const Real edge = reference + offset;
  if (std::isfinite(edge)) [[likely]] return store_exactly_rounded<Number>(edge);
  return round_to_real(Number(reference) + offset);
}

// The pixel coordinate plot_point maps a world coordinate to: the offset
// from the window's edge, rounded to the nearest 32-bit integer (ties to
// even), then its low 16 bits. Certified in double: the difference and the
// product round once each on either side, so the double offset lies within
// (2u + 2e) of its magnitude of the extended one; farther than that from
// every half-integer, both round to the same integer. Elsewhere (and beyond
// 2^30) the exact mapping, which raises "Overflow" beyond 32 bits.
template <typename Number>
std::int16_t pixel_coordinate(Real value, double edge, double scale) {
  const double offset = round_to_real(window_offset<DoubleNumber>(value, edge, scale));
  const double nearest = __builtin_rint(offset);
  const double bound = (2 * certified::DOUBLE_UNIT + 2 * certified::EXTENDED_UNIT) * certified::BOUND_SLACK *
                       std::fabs(offset);
  std::int32_t rounded;
  if (std::fabs(offset) < 0x1p30 && bound < 0.5 - std::fabs(offset - nearest)) [[likely]] {
    rounded = static_cast<std::int32_t>(nearest);
  } else {
    rounded = real_to_integer32(window_offset<Number>(value, edge, scale));
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(rounded)));
}

// The frame's dots, worked out as plot_frame's statements and the drawing
// operations work them out, with nothing written. False where a drawing
// operation faults; a fault of the arithmetic raises.
template <typename Number>
bool plain_frame(const StarTable& t, int passes, PlainFrame& f) {
  if (passes == 0) return true;
  f.reference_x = t.x[0];
  f.reference_y = t.y[0];
  f.field_left = field_edge<Number>(f.reference_x, -FIELD_HALF_WIDTH);
  f.field_right = field_edge<Number>(f.reference_x, FIELD_HALF_WIDTH);
  f.field_bottom = field_edge<Number>(f.reference_y, -FIELD_HALF_HEIGHT);
  f.field_top = field_edge<Number>(f.reference_y, FIELD_HALF_HEIGHT);
  // The world window of every dot, as set_world_window keeps it.
  double left = f.field_left, right = f.field_right, bottom = f.field_bottom, top = f.field_top;
  const bool collapsed = left == right || bottom == top;
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
  double scale_x = 0, scale_y = 0;
  for (int i = 0; i < passes; ++i) {
    const Real x = t.x[i];
    const Real y = t.y[i];
    if (x > PLOT_BOUND || y > PLOT_BOUND || x < -PLOT_BOUND || y < -PLOT_BOUND) continue;
    if (collapsed) return false;  // the window of this dot: "Illegal function call"
    if (f.drawn == 0) {
      scale_x = window_scale<Number>(VIEW_RIGHT, left, right);
      scale_y = window_scale<Number>(VIEW_BOTTOM, bottom, top);
    }
    ++f.drawn;
    f.last_colour = static_cast<std::uint8_t>(i + 1);
    const std::int16_t px = pixel_coordinate<Number>(x, left, scale_x);
    const std::int16_t py = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(0u - static_cast<std::uint16_t>(pixel_coordinate<Number>(y, top, scale_y))));
    if (px < 0 || px > VIEW_RIGHT || py < 0 || py > VIEW_BOTTOM) continue;
    f.dots[static_cast<std::size_t>(f.visible++)] = {px, py, f.last_colour};
  }
  return true;
}

bool frame_may_run_plain(const Runtime& runtime, const ProgramState& program) {
  return program.run.n < Real{16} && has_pending_call(runtime.subroutines) && line_starts_may_wait(runtime) &&
         runtime.machine.screen.is_graphics() && !runtime.console.mode_pending && !runtime.console.scroll_pending &&
         all_finite(program.stars.x) && all_finite(program.stars.y);
}

// The frame made final: the pixels, then what the drawing operations and
// the plotter's statements leave.
template <typename Number>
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
    set_viewport<Number>(runtime, 0, 0, VIEW_RIGHT, VIEW_BOTTOM);
    set_world_window<Number>(runtime, w.field_left, w.field_bottom, w.field_right, w.field_top);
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

template <typename Number>
void guarded_frame_on(Runtime& runtime, ProgramState& program) {
  const int passes = counting_passes(program.run.n);
  PlainFrame frame;
  run_with_replay(
      runtime, runtime.guarded_frames,
      [&] {
        try {
          return plain_frame<Number>(program.stars, passes, frame);
        } catch (const RuntimeError&) {
          return false;  // plot_frame reports it
        }
      },
      [&] {
        commit_frame<Number>(runtime, program, passes, frame);
        return frame_lines(passes, frame.drawn);
      },
      [&] { plot_frame<Number>(runtime, program); });
}

}  // namespace

void guarded_plot_frame(Runtime& runtime, ProgramState& program) {
  if (runtime.checked_only || !frame_may_run_plain(runtime, program)) {
    plot_frame(runtime, program);
    return;
  }
  on_arithmetic(runtime.numeric.arithmetic,
                [&]<typename Number>() { guarded_frame_on<Number>(runtime, program); });
}

}  // namespace vortanex
