#include "sim/guarded_frame.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "console/graphics.h"
#include "console/graphics_state_writes.h"
#include "numeric/arithmetic_choice.h"
#include "runtime/runtime.h"
#include "sim/orbit_plotter.h"
#include "numeric/certified_store.h"
#include "runtime/replayed_run.h"
#include "sim/frame_lanes.h"
#include "sim/frame_loop.h"
#include "sim/program_lines.h"
#include "sim/step_lines.h"

namespace vortanex {
namespace {

// The viewport every dot sets: the whole screen.
constexpr std::int16_t VIEW_RIGHT = PIXEL_WIDTH - 1;
constexpr std::int16_t VIEW_BOTTOM = PIXEL_HEIGHT - 1;

// The stars side by side, two or four to a vector: 15, and one lane that
// no star takes.
inline constexpr int LANES = 16;

// What a frame leaves when it is made final.
struct PlainFrame {
  Real field_left = 0, field_right = 0, field_bottom = 0, field_top = 0;
  WorldWindow window;  // the window of every dot drawn
  int drawn = 0;       // dots inside the plotting bound
  int last_drawn = 0;  // the last of them (its colour), or 0
  // Each star's dot as the offset of its pixel in the screen's memory
  // (y * PIXEL_WIDTH + x), or -1 where none is drawn inside the viewport.
  alignas(64) std::int32_t dot[LANES];
};

using namespace frame_lanes;
// (As in frame_lanes.h: the vector helpers here are inline too.)
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

inline bool inside_plot_bound(Real x, Real y) {
  return x <= PLOT_BOUND && y <= PLOT_BOUND && x >= -PLOT_BOUND && y >= -PLOT_BOUND;
}

// The dots of a frame that the lanes leave, placed again one star at a
// time.
template <typename Number>
[[gnu::noinline]] void place_one_at_a_time(const StarTable& t, int passes, PlainFrame& f) {
  for (int i = 0; i < passes; ++i) {
    f.dot[i] = -1;
    if (!inside_plot_bound(t.x[i], t.y[i])) continue;
    const std::int16_t px = pixel_coordinate<Number>(t.x[i], f.window.x1, f.window.sx);
    const auto py = static_cast<std::int16_t>(
        0u - static_cast<std::uint16_t>(pixel_coordinate<Number>(t.y[i], f.window.y2, f.window.sy)));
    if (px >= 0 && px <= VIEW_RIGHT && py >= 0 && py <= VIEW_BOTTOM) f.dot[i] = py * PIXEL_WIDTH + px;
  }
}

// Lanes of a column of the table from star `first` on: in the last vector,
// the lane past star 15 holds the first Real of the column after it (the
// columns follow each other), which no star takes. Read from the table's
// bytes.
static_assert(std::is_standard_layout_v<StarTable>);
static_assert(offsetof(StarTable, y) == offsetof(StarTable, x) + sizeof(StarTable::Column) &&
                  offsetof(StarTable, vx) == offsetof(StarTable, y) + sizeof(StarTable::Column),
              "the columns follow each other");
static_assert(LANES == MAX_STARS + 1 && LANES % 4 == 0);
template <typename L>
[[gnu::always_inline]] inline typename L::Doubles lanes_of(const StarTable& t, std::size_t column, int first) {
  typename L::Reals values;
  std::memcpy(&values,
              reinterpret_cast<const unsigned char*>(&t) + column + sizeof(Real) * static_cast<std::size_t>(first),
              sizeof values);
  typename L::Doubles result;
  for (int i = 0; i < L::WIDTH; ++i) result[i] = values[i];
  return result;
}

// The frame's dots, worked out as plot_frame's statements and the drawing
// operations work them out, with nothing written. False where a drawing
// operation faults; a fault of the arithmetic raises. Two or four stars at a time
// in vector lanes, all in double and 64-bit masks, as a loop (unrolled
// into straight code it would take longer to decode than to run: the step
// before it has had the processor's cache of decoded instructions); a frame
// with a star whose pixel is not certain there, or beyond 2^15, has its
// dots placed again one at a time.
template <typename Number, typename L>
[[gnu::always_inline]] inline bool plain_frame(const StarTable& t, int passes, const GraphicsState& graphics,
                                               PlainFrame& f) {
  if (passes == 0) return true;
  const Real reference_x = t.x[0];
  const Real reference_y = t.y[0];
  // A field edge, reference +- half its size: one operation on two Reals
  // (an overflow raises from the exact statement).
  f.field_left = stored_sum<Number>(reference_x, -FIELD_HALF_WIDTH);
  f.field_right = stored_sum<Number>(reference_x, FIELD_HALF_WIDTH);
  f.field_bottom = stored_sum<Number>(reference_y, -FIELD_HALF_HEIGHT);
  f.field_top = stored_sum<Number>(reference_y, FIELD_HALF_HEIGHT);
  // Every dot sets the same viewport and window, worked out here whether or
  // not a dot is drawn (it raises nothing); a collapsed one is "Illegal
  // function call" at the first dot.
  if (!world_window<Number>(VIEW_RIGHT, VIEW_BOTTOM, f.field_left, f.field_bottom, f.field_right, f.field_top,
                            f.window, &graphics)) [[unlikely]] {
    for (int i = 0; i < passes; ++i) {
      if (inside_plot_bound(t.x[i], t.y[i])) return false;
    }
    return true;
  }
  using Doubles = typename L::Doubles;
  using Masks = typename L::Masks;
  constexpr std::size_t X = offsetof(StarTable, x), Y = offsetof(StarTable, y);
  const Doubles left = L::all(f.window.x1), top = L::all(f.window.y2);
  const Doubles scale_x = L::all(f.window.sx), scale_y = L::all(f.window.sy);
  const Doubles stars = L::all(passes);
  Doubles lane = L::first_lanes();
  Masks count{}, uncertain{}, not_finite{};
  Doubles last{};
  for (int first = 0; first < passes; first += L::WIDTH) {
    const Doubles x = lanes_of<L>(t, X, first);
    const Doubles y = lanes_of<L>(t, Y, first);
    const Masks star = lane < stars;
    // x - x is 0 for a finite x, NaN for an infinity or a NaN.
    not_finite |= star & ((x - x != L::all(0)) | (y - y != L::all(0)));
    const Masks drawn = (x <= L::all(PLOT_BOUND)) & (y <= L::all(PLOT_BOUND)) & (x >= L::all(-PLOT_BOUND)) &
                        (y >= L::all(-PLOT_BOUND)) & star;
    Doubles px, py;
    Masks certain_x, certain_y;
    near_pixel<L>(x, left, scale_x, px, certain_x);
    near_pixel<L>(y, top, scale_y, py, certain_y);
    const Masks certain = certain_x & certain_y;
    py = -py;  // y downward on the screen
    const Masks inside =
        (px >= L::all(0)) & (px <= L::all(VIEW_RIGHT)) & (py >= L::all(0)) & (py <= L::all(VIEW_BOTTOM));
    const Doubles dot = L::choose(drawn & certain & inside, py * L::all(PIXEL_WIDTH) + px, L::all(-1));
    typename L::Integers dots;
    for (int i = 0; i < L::WIDTH; ++i) dots[i] = static_cast<std::int32_t>(dot[i]);
    std::memcpy(&f.dot[first], &dots, sizeof dots);
    uncertain |= drawn ^ (drawn & certain);
    count += drawn;
    const Doubles colour = std::bit_cast<Doubles>(L::bits(lane + L::all(1)) & drawn);
    last = L::choose(colour > last, colour, last);
    lane += L::all(L::WIDTH);
  }
  // A position that is not finite (the program stores none; a test may
  // plant one): plot_frame, which draws a NaN's dot as its comparisons
  // leave it.
  if (L::any(not_finite)) [[unlikely]] return false;
  f.drawn = L::count(count);
  f.last_drawn = static_cast<int>(L::largest(last));
  if (L::any(uncertain)) [[unlikely]] place_one_at_a_time<Number>(t, passes, f);
  return true;
}

// (The positions' finiteness is the plain pass's own test.)
bool frame_may_run_plain(const Runtime& runtime, const ProgramState& program) {
  return program.run.n < Real{16} && has_pending_call(runtime.subroutines) && line_starts_may_wait(runtime) &&
         runtime.machine.screen.is_graphics() && !runtime.console.mode_pending && !runtime.console.scroll_pending;
}

// The frame's own statements (frame_loop.h) as a clean frame ends, once
// plain_frame has worked out all of it, so that none of them can fault. A
// line start only records its statement. Only the passes that leave
// something in the end state run, one after the other: pass 1 (the
// reference star and the field), the pass of the last dot (its colour and
// the graphics' state) and the last pass (the coordinates and the
// counter); the tests take what plain_frame found, so that only the last
// dot's statements run (an earlier dot's leave nothing behind but its
// pixel). A star's coordinate is read without the subscript tests (n
// below 16 keeps every subscript inside the columns); the field and the
// window are the ones plain_frame worked out. The drawing statements leave
// the graphics' state with the drawing operations' own inline writes; the
// pixels are the commit's.
template <typename Number>
class EndingRun {
 public:
  EndingRun(const PlainFrame& frame, int passes) : frame_(frame), passes_(passes) {}

  static void line(Runtime& runtime, Statement statement) {
    detail::record_statement(runtime.run.current_statement, position_of(statement));
  }
  // The counter is the pass.
  bool past_limit(Real, Real) const { return pass_ > passes_; }
  Real next_pass(Real) {
    pass_ = pass_ < frame_.last_drawn ? frame_.last_drawn : pass_ < passes_ ? passes_ : passes_ + 1;
    return static_cast<Real>(pass_);
  }
  Real element(const ArrayDescriptor& column, Real) const { return column.data[pass_ - column.lower_bound]; }
  static Real element(const ArrayDescriptor& column, std::int16_t subscript) {
    return column.data[subscript - column.lower_bound];
  }
  bool first_star(Real) const { return pass_ == 1; }
  Real field_left(Real) const { return frame_.field_left; }
  Real field_right(Real) const { return frame_.field_right; }
  Real field_bottom(Real) const { return frame_.field_bottom; }
  Real field_top(Real) const { return frame_.field_top; }
  bool out_of_bound(const Real&, const Real&) const { return pass_ != frame_.last_drawn; }
  // A Real taken to the arithmetic and stored again is itself.
  static Real stored(Real value) { return value; }
  // set_viewport's writes: the scales it works out for the old window over
  // the new viewport are the window's to replace.
  static void viewport(Runtime& runtime, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    detail::set_viewport_alone(runtime, x1, y1, x2, y2);
  }
  void window(Runtime& runtime, Real, Real, Real, Real) const { keep_world_window<Number>(runtime, frame_.window); }
  static void dot(Runtime& runtime, Real, Real, std::int16_t colour) {
    detail::take_drawing_colour(runtime.graphics, colour);
  }

 private:
  const PlainFrame& frame_;
  int passes_;
  int pass_ = 1;
};

// The frame made final: the pixels, then the frame's own statements in
// their ending run.
template <typename Number>
[[gnu::always_inline]] inline void commit_frame(Runtime& runtime, ProgramState& program, int passes,
                                                const PlainFrame& f) {
  if (f.drawn > 0) {
    // The dots in the order of the stars, a later one over an earlier one
    // (a loop, for the reason plain_frame gives), and a touch of the
    // screen for each: the one part of the end state written by hand, as
    // the ending run's dot statements take only the colour.
    ScreenMemory& screen = runtime.machine.screen;
    std::uint8_t* const pixels = screen.pixels.data();
    int touches = 0;
#pragma GCC unroll 1
    for (int i = 0; i < passes; ++i) {
      const std::int32_t dot = f.dot[i];
      if (dot < 0) continue;
      pixels[dot] = static_cast<std::uint8_t>(i + 1);
      ++touches;
    }
    for (int k = 0; k < touches; ++k) screen.touch();
  }
  EndingRun<Number> run(f, passes);
  frame_loop::run_frame(run, runtime, program);
}

template <typename Number, typename L>
[[gnu::always_inline]] inline void guarded_frame_in(Runtime& runtime, ProgramState& program) {
  const int passes = counting_passes(program.run.n);
  PlainFrame frame;
  run_with_replay(
      runtime, runtime.guarded_frames,
      [&] {
        try {
          return plain_frame<Number, L>(program.stars, passes, runtime.graphics, frame);
        } catch (const RuntimeError&) {
          return false;  // plot_frame reports it
        }
      },
      [&] {
        commit_frame<Number>(runtime, program, passes, frame);
        // The closed count of the line starts: counted in the ending run's
        // loop they took 1.4 ns more a frame (AMD EPYC).
        return frame_lines(passes, frame.drawn);
      },
      [&] { plot_frame<Number>(runtime, program); });
}

// The guarded frame in the run's lane width: four lanes (AVX2) wherever the
// processor has more than two. The plain pass and the commit are one
// function: each call after the step costs the processor a redirection,
// its caches of branches and decoded instructions being the step's.
template <typename Number>
[[gnu::noinline]] void guarded_frame_two_lanes(Runtime& runtime, ProgramState& program) {
  guarded_frame_in<Number, Lanes<2>>(runtime, program);
}
#if defined(__x86_64__)
template <typename Number>
[[gnu::noinline, gnu::target("avx2")]] void guarded_frame_four_lanes(Runtime& runtime, ProgramState& program) {
  guarded_frame_in<Number, Lanes<4>>(runtime, program);
}
#endif

template <typename Number>
void guarded_frame_on(Runtime& runtime, ProgramState& program) {
#if defined(__x86_64__)
  if (runtime.numeric.lanes != VectorLanes::two) {
    guarded_frame_four_lanes<Number>(runtime, program);
    return;
  }
#endif
  guarded_frame_two_lanes<Number>(runtime, program);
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
