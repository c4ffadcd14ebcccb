#pragma once
// The integration step's arithmetic, written once as a template on the
// number type of its intermediates: ExtendedReal (the x87 unit),
// ExtendedNumber<SoftwareArithmetic> or ExtendedNumber<No87Arithmetic>.
// The same expressions in the same order as the program's step, without
// its bounds tests, line starts and subroutine bookkeeping.
#include <array>

#include "numeric/real_type.h"

namespace vortanex::testing {

constexpr int BARE_STARS = 15;

struct BareStars {
  std::array<Real, BARE_STARS> x{}, y{}, vx{}, vy{}, m{}, ax{}, ay{};
};

template <typename Number>
void bare_step(BareStars& t, int n, Real dt) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const Real dx = round_to_real(Number(t.x[j]) - t.x[i]);
      const Real dy = round_to_real(Number(t.y[j]) - t.y[i]);
      const Real r = round_to_real(square_root(Number(dx) * dx + Number(dy) * dy));
      if (r == Real{0}) continue;  // the star itself, or one in the same place
      const Real accel = round_to_real(Number(t.m[j]) / (Number(r) * r) * GRAVITY_CONSTANT);
      t.ax[i] = round_to_real(Number(dx) / r * accel + t.ax[i]);
      t.ay[i] = round_to_real(Number(dy) / r * accel + t.ay[i]);
    }
    t.vx[i] = round_to_real(Number(t.ax[i]) * dt + t.vx[i]);
    t.vy[i] = round_to_real(Number(t.ay[i]) * dt + t.vy[i]);
  }
  for (int i = 0; i < n; ++i) {
    t.x[i] = round_to_real(Number(t.vx[i]) * dt + t.x[i]);
    t.ax[i] = Real{0};
    t.y[i] = round_to_real(Number(t.vy[i]) * dt + t.y[i]);
    t.ay[i] = Real{0};
  }
}

}  // namespace vortanex::testing
